#pragma once

#include "shell/MainTabs.h"

#include <QCloseEvent>
#include <QWidget>

namespace kvxtest {

// A child window as the tab protocol has it: removes its tab when it closes.
class TabChildWindow : public QWidget {
public:
    TabChildWindow(QWidget* main, const QString& caption) : m_main(main) {
        setWindowTitle(caption);
        setAttribute(Qt::WA_DeleteOnClose);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        SyncMainTab(m_main, TabMode::Remove, windowTitle());
        event->accept();
    }

private:
    QWidget* m_main;
};

} // namespace kvxtest
