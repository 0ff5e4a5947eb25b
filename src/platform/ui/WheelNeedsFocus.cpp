#include "platform/ui/WheelNeedsFocus.h"

#include "platform/ui/ApplicationFilter.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>

namespace ui {

namespace {

// A combo or number box that lies in a scrolled area (a grid is one) of its window.
bool isScrolledBox(const QWidget* widget) {
    if (!qobject_cast<const QComboBox*>(widget) && !qobject_cast<const QAbstractSpinBox*>(widget))
        return false;
    for (const QWidget* up = widget; !up->isWindow() && up->parentWidget(); up = up->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(up->parentWidget()))
            return true;
    return false;
}

class WheelFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Wheel && type != QEvent::Polish && type != QEvent::ParentChange)
            return false;
        auto* box = qobject_cast<QWidget*>(watched);
        if (!box || !isScrolledBox(box))
            return false;
        if (type != QEvent::Wheel) {
            // The application gives the wheel's focus before the box sees the wheel: without this the
            // first turn would focus the box and change it.
            if (box->focusPolicy() == Qt::WheelFocus)
                box->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (box->hasFocus())
            return false;
        // Ignored, the wheel goes on to the widgets around the box, up to the area that scrolls.
        event->ignore();
        return true;
    }
};

} // namespace

void InstallWheelNeedsFocus() {
    InstallApplicationFilterOnce<WheelFilter>();
}

} // namespace ui
