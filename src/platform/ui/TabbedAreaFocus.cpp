#include "platform/ui/TabbedAreaFocus.h"

#include "platform/ui/TabStops.h"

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

} // namespace

bool focusNextPrevPastHiddenTabs(QWidget* window, const QMdiArea* area, bool next) {
    QWidget* start = window->focusWidget() ? window->focusWidget() : window;
    QWidget* stop =
        NextTabStop(start, next, [area](const QWidget* w) { return behindTheCurrentTab(w, area); });
    if (stop)
        stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return stop != nullptr;
}

} // namespace ui
