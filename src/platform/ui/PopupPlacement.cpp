/*
 * Places a pop-up by its current height, so it must have its size beforehand.
 */
#include "platform/ui/PopupPlacement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace ui {

void movePopupBelow(const QWidget* anchor, QWidget* popup) {
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen* screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        if (at.y() + popup->height() > area.bottom())
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - popup->height());
        // The left edge is applied last and wins when the pop-up is wider than the screen.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() - popup->width())));
    }
    popup->move(at);
}

} // namespace ui
