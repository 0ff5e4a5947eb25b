#include "platform/report/designer/DesignView.h"

#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/Ruler.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace report::designer {

DesignView::DesignView(DesignCanvas* canvas, QWidget* parent)
    : QScrollArea(parent), m_canvas(canvas), m_top(new Ruler(Qt::Horizontal, canvas, this)),
      m_left(new Ruler(Qt::Vertical, canvas, this)) {
    setWidget(canvas);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, DesignCanvas::GroundColor);
    viewport()->setPalette(ground);
    viewport()->setBackgroundRole(QPalette::Window);
    setViewportMargins(RulerSize, RulerSize, 0, 0);
    connect(canvas, &DesignCanvas::zoomChanged, this, [this] { placeRulers(); });
    placeRulers();
}

void DesignView::fitWidth() {
    m_canvas->setZoom(m_canvas->zoomForWidth(viewport()->width() - verticalScrollBar()->sizeHint().width()));
}

void DesignView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeRulers();
}

void DesignView::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    m_top->update();
    m_left->update();
}

void DesignView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier) || event->angleDelta().y() == 0) {
        QScrollArea::wheelEvent(event);
        return;
    }
    m_canvas->setZoom(m_canvas->zoom() * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
    event->accept();
}

void DesignView::placeRulers() {
    const QRect area = viewport()->geometry();
    m_top->setGeometry(area.left(), area.top() - RulerSize, area.width(), RulerSize);
    m_left->setGeometry(area.left() - RulerSize, area.top(), RulerSize, area.height());
    m_top->update();
    m_left->update();
}

} // namespace report::designer
