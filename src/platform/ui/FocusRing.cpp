/*
 * Shows the keyboard focus with a single ring widget that is moved from control to control. An
 * event filter watches the application: a focus-in event makes the ring a child of the control and
 * lays it over the edge, a focus-out event at that control hides it, and a resize keeps it fitted.
 * Controls whose style marks the focus, or that are marked as drawing it themselves, are passed
 * over.
 */
#include "platform/ui/FocusRing.h"

#include "platform/ui/ApplicationFilter.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

namespace ui {

namespace {

const char OwnFocusProperty[] = "kvxDrawsItsOwnFocus";

// The kinds whose style marks the focus.
const QMetaObject* const MarkedByTheStyle[] = {
    &QLineEdit::staticMetaObject, &QAbstractSpinBox::staticMetaObject, &QComboBox::staticMetaObject,
    &QCheckBox::staticMetaObject, &QRadioButton::staticMetaObject,     &QToolButton::staticMetaObject,
    &QTabBar::staticMetaObject,   &QAbstractSlider::staticMetaObject,
};

// The meta-object test covers derived classes too, so a QSpinBox counts through QAbstractSpinBox.
bool showsItsFocus(const QWidget* control) {
    for (const QMetaObject* kind : MarkedByTheStyle)
        if (control->metaObject()->inherits(kind))
            return true;
    return control->property(OwnFocusProperty).toBool();
}

// The ring over the control's edge, a child of the control. A focus frame, which an assistive client does
// not see as an object of the window.
class Ring : public QFocusFrame {
public:
    using QFocusFrame::QFocusFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        DrawFocusFrame(painter, rect(), parentWidget());
    }
};

class FocusRingRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (auto* control = qobject_cast<QWidget*>(watched))
                showOn(control);
            break;
        case QEvent::FocusOut:
            if (m_ring && watched == m_ring->parent())
                m_ring->hide();
            break;
        case QEvent::Resize:
            if (m_ring && watched == m_ring->parent())
                m_ring->setGeometry(static_cast<QWidget*>(watched)->rect());
            break;
        default:
            break;
        }
        // The filter only watches, so the event goes on to the control.
        return false;
    }

private:
    void showOn(QWidget* control) {
        // Qt sets this attribute on a window when the focus is moved by the keyboard, so a focus
        // gained by mouse alone brings no ring.
        if (showsItsFocus(control) || !control->window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            if (m_ring)
                m_ring->hide();
            return;
        }
        if (!m_ring)
            m_ring = new Ring(control);
        else if (m_ring->parent() != control)
            m_ring->setParent(control);
        // Reparenting hides a widget and leaves its old geometry, so the ring is fitted, raised
        // above the control's other children and shown again.
        m_ring->setGeometry(control->rect());
        m_ring->raise();
        m_ring->show();
    }

    // The ring dies with the control that owns it; the guarded pointer then turns null and showOn
    // makes a new one.
    QPointer<Ring> m_ring;
};

} // namespace

void InstallFocusRing() {
    InstallApplicationFilterOnce<FocusRingRule>();
}

void MarkDrawsItsOwnFocus(QWidget* control) {
    control->setProperty(OwnFocusProperty, true);
}

void DrawFocusFrame(QPainter& painter, const QRect& area, const QWidget* control) {
    QPen pen(control->palette().color(QPalette::Active, QPalette::Highlight).darker(150), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The 2-wide pen is centred on the path, so the inset by 1 keeps it inside: in an area 100
    // wide the path runs at 1 and 99 and the ink covers 0 to 2 and 98 to 100.
    painter.drawRect(QRectF(area).adjusted(1, 1, -1, -1));
}

} // namespace ui
