#pragma once

// Ends the process as soon as the first window has been shown and drawn, printing its title on standard
// output: lets a benchmark time a program's start from launch to its first window as a whole process.
// Header-only, so that a bare Qt program can use it without linking anything of ours.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace ui {

class ExitWhenShownFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || m_seen)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow())
            return false;
        m_seen = true;
        // Runs after the events already queued, the first paint of the window among them.
        QTimer::singleShot(0, [widget] {
            widget->repaint();
            std::printf("%s\n", widget->windowTitle().toUtf8().constData());
            std::fflush(stdout);
            ::_exit(0);
        });
        return false;
    }

private:
    bool m_seen = false;
};

// Does nothing unless the environment variable KVX_EXIT_WHEN_SHOWN is set.
inline void ExitWhenFirstWindowShown() {
    if (qEnvironmentVariableIsEmpty("KVX_EXIT_WHEN_SHOWN"))
        return;
    qApp->installEventFilter(new ExitWhenShownFilter(qApp));
}

} // namespace ui
