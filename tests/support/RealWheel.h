#pragma once

// A turn of the mouse wheel as the desktop delivers it: through the window system into the shown window,
// where the application finds the widget under the pointer, gives the wheel's focus and passes an ignored
// wheel on to the widgets around it.

#include <QCoreApplication>
#include <QWidget>
#include <qpa/qwindowsysteminterface.h>

namespace kvxtest {

// `notches` towards the user (down the page) with the pointer at the middle of `over`; negative turns up.
inline void TurnWheel(QWidget* over, int notches) {
    QWidget* window = over->window();
    const QPoint at = over->rect().center();
    QWindowSystemInterface::handleWheelEvent(window->windowHandle(), QPointF(over->mapTo(window, at)),
                                             QPointF(over->mapToGlobal(at)), QPoint(),
                                             QPoint(0, -120 * notches));
    QWindowSystemInterface::flushWindowSystemEvents();
    QCoreApplication::processEvents();
}

} // namespace kvxtest
