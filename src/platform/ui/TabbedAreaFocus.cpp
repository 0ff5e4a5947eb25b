#include "platform/ui/TabbedAreaFocus.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace ui {

namespace {

// Whether the control stands in one of the area's windows other than the one in front.
bool behindTheCurrentTab(const QWidget* control, const QMdiArea* area) {
    const QMdiSubWindow* front = area->currentSubWindow();
    for (const QWidget* w = control; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<const QMdiSubWindow*>(w); sub && sub->mdiArea() == area)
            return sub != front;
    return false;
}

bool isTabStop(const QWidget* w, const QWidget* window) {
    return w->window() == window && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled() &&
           w->isVisibleTo(window);
}

} // namespace

bool focusNextPrevPastHiddenTabs(QWidget* window, const QMdiArea* area, bool next) {
    QWidget* start = window->focusWidget() ? window->focusWidget() : window;
    for (QWidget* w = next ? start->nextInFocusChain() : start->previousInFocusChain(); w && w != start;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain())
        if (isTabStop(w, window) && !behindTheCurrentTab(w, area)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    return false;
}

} // namespace ui
