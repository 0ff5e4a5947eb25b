#include "platform/report/designer/Ruler.h"

#include "platform/report/designer/DesignCanvas.h"

#include <QPainter>

namespace report::designer {

Ruler::Ruler(Qt::Orientation orientation, DesignCanvas* canvas, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_canvas(canvas) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(canvas, &DesignCanvas::laidOut, this, qOverload<>(&QWidget::update));
}

void Ruler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const DesignLayout& layout = m_canvas->designLayout();
    const QPoint origin = m_canvas->mapTo(window(), QPoint()) - mapTo(window(), QPoint());
    const double px = layout.pxPerMm();
    QFont font = p.font();
    font.setPointSizeF(7);
    p.setFont(font);
    if (m_orientation == Qt::Horizontal) {
        const double widthMm =
            layout.bands().empty() ? layout.paper().width() / px : layout.bands().front().body.width() / px;
        paintScale(p, origin.x() + layout.bodyLeft(), widthMm, px);
    } else {
        for (const DesignLayout::BandBox& box : layout.bands()) {
            p.fillRect(QRectF(0, origin.y() + box.caption.top(), width(), box.caption.height()),
                       palette().mid());
            paintScale(p, origin.y() + box.body.top(), box.body.height() / px, px);
        }
    }
    p.setPen(palette().mid().color());
    m_orientation == Qt::Horizontal ? p.drawLine(0, height() - 1, width(), height() - 1)
                                    : p.drawLine(width() - 1, 0, width() - 1, height());
}

void Ruler::paintScale(QPainter& p, double start, double lengthMm, double pxPerMm) {
    const bool across = m_orientation == Qt::Horizontal;
    const int depth = across ? height() : width();
    const int labelEvery = pxPerMm * 10 >= 28 ? 10 : (pxPerMm * 50 >= 28 ? 50 : 100);
    p.setPen(palette().text().color());
    for (int mm = 0; mm <= int(lengthMm); ++mm) {
        const bool ten = mm % 10 == 0, five = mm % 5 == 0;
        if (!five && pxPerMm < 3)
            continue;
        if (!ten && pxPerMm * 5 < 4)
            continue;
        const double at = start + mm * pxPerMm;
        const int tick = ten ? depth / 2 : (five ? depth / 3 : depth / 5);
        if (across)
            p.drawLine(QPointF(at, depth - tick), QPointF(at, depth));
        else
            p.drawLine(QPointF(depth - tick, at), QPointF(depth, at));
        if (mm % labelEvery != 0)
            continue;
        const QString label = QString::number(mm);
        if (across)
            p.drawText(QRectF(at + 2, 0, 40, depth / 2 + 2), Qt::AlignLeft | Qt::AlignVCenter, label);
        else
            p.drawText(QRectF(1, at + 1, depth - 2, 12), Qt::AlignLeft | Qt::AlignTop, label);
    }
}

} // namespace report::designer
