#include "shell/MainTabs.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

QMdiSubWindow* FindTab(const QMdiArea* area, const QString& caption) {
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->windowTitle() == caption)
            return sub;
    }
    return nullptr;
}

void RemoveTab(QMdiSubWindow* sub) {
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->close();
}

} // namespace

void SyncMainTab(QWidget* mainWindow, TabMode mode, const QString& caption) {
    if (!mainWindow)
        return;
    for (QMdiArea* area : mainWindow->findChildren<QMdiArea*>(Qt::FindDirectChildrenOnly)) {
        QMdiSubWindow* sub = FindTab(area, caption);
        if (!sub)
            continue;
        if (mode == TabMode::Select)
            area->setActiveSubWindow(sub);
        else
            RemoveTab(sub);
    }
}
