/*
 * Searches Qt's circular focus chain in either direction for a control that Tab may stop at.
 */
#include "platform/ui/TabStops.h"

#include <QWidget>

namespace ui {

QWidget* NextTabStop(QWidget* from, bool next, const std::function<bool(const QWidget*)>& passOver) {
    const QWidget* window = from->window();
    for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain())
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            w->isEnabled() && w->isVisibleTo(window) && !(passOver && passOver(w)))
            return w;
    return nullptr;
}

} // namespace ui
