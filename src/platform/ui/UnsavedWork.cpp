#include "platform/ui/UnsavedWork.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

namespace ui {

namespace {

// Dialogs in front, then the other top-level windows, then what lives inside the main windows.
int askingRank(const QWidget* widget) {
    const QWidget* window = widget->window();
    if (window->windowModality() != Qt::NonModal)
        return 0;
    return window->parentWidget() || window->windowType() == Qt::Dialog ? 1 : 2;
}

} // namespace

QList<UnsavedWork*> windowsWithUnsavedWork() {
    QList<std::pair<int, UnsavedWork*>> found;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // A closed window holds nothing any more; a hidden tab window lives in a shown main window.
        if (!top->isVisible())
            continue;
        QList<QWidget*> widgets = top->findChildren<QWidget*>();
        widgets.prepend(top);
        for (QWidget* widget : widgets) {
            // A dialog inside is looked at as a window of its own.
            if (widget->window() != top)
                continue;
            if (auto* work = dynamic_cast<UnsavedWork*>(widget); work && work->hasUnsavedWork())
                found.append({askingRank(widget), work});
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<UnsavedWork*> windows;
    for (const auto& [rank, work] : found)
        windows << work;
    return windows;
}

bool confirmDiscardEverywhere() {
    for (UnsavedWork* work : windowsWithUnsavedWork()) {
        // A question may close a window (a save that ends it): only the ones still there are asked.
        if (!windowsWithUnsavedWork().contains(work))
            continue;
        if (!work->confirmDiscard())
            return false;
    }
    return true;
}

} // namespace ui
