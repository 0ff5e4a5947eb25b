#include "shell/MainTabs.h"

#include <QEvent>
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

// Follows the sub-window the child lives in, from the child's first parent to its last.
class OwnActivation : public QObject {
public:
    explicit OwnActivation(QWidget* child) : QObject(child), m_child(child) {
        child->installEventFilter(this);
        follow();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_child && event->type() == QEvent::ParentChange)
            follow();
        return false;
    }

private:
    void follow() {
        disconnect(m_followed);
        auto* sub = qobject_cast<QMdiSubWindow*>(m_child->parentWidget());
        if (!sub)
            return;
        m_followed =
            connect(sub, &QMdiSubWindow::windowStateChanged, this,
                    [this, sub](Qt::WindowStates old, Qt::WindowStates now) {
                        if (!(now & Qt::WindowActive) || (old & Qt::WindowActive) || !sub->mdiArea())
                            return;
                        SyncMainTab(sub->mdiArea()->window(), TabMode::Select, m_child->windowTitle());
                    });
    }

    QWidget* m_child;
    QMetaObject::Connection m_followed;
};

} // namespace

void SelectTabOnOwnActivation(QWidget* child) {
    if (child)
        new OwnActivation(child);
}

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
