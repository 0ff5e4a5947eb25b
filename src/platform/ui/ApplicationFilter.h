#pragma once

#include <QApplication>
#include <QPointer>

namespace ui {

// Installs one Filter (a QObject taking its parent) over every widget of the application, once: a second
// call while it is installed does nothing. False where nothing was installed.
template <class Filter> bool InstallApplicationFilterOnce() {
    static QPointer<Filter> installed;
    if (installed || !qApp)
        return false;
    installed = new Filter(qApp);
    qApp->installEventFilter(installed);
    return true;
}

} // namespace ui
