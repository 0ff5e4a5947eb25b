#include "support/WindowManagerChild.h"

#include "support/AccessibilityBus.h"
#include "support/SessionChild.h"
#include "support/StopProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

namespace kvxtest {

namespace {

// Set in the child: it runs the test itself.
const QString ChildVariable = QStringLiteral("KVX_WINDOW_MANAGER_CHILD");

// An X server of its own (Xvfb names the free display it took) with openbox managing it.
class Desktop {
public:
    ~Desktop() {
        StopProcess(m_windowManager);
        StopProcess(m_server);
    }

    // How long the server and the window manager may take to come up: on a machine busy with the other
    // tests' servers, more than a few seconds.
    static constexpr int StartSeconds = 30;

    // The display's name, or empty with the reason.
    QString start(QString* reason) {
        for (const char* program : {"Xvfb", "openbox"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
                *reason = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(program));
                return {};
            }
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        m_server.waitForStarted(5000);
        QElapsedTimer timer;
        timer.start();
        while (m_server.state() == QProcess::Running && !m_server.canReadLine() &&
               timer.elapsed() < StartSeconds * 1000)
            m_server.waitForReadyRead(200);
        const QByteArray number = m_server.readLine().trimmed();
        if (number.isEmpty()) {
            *reason = QStringLiteral("Xvfb did not start: ") +
                      QString::fromLocal8Bit(m_server.readAllStandardError());
            return {};
        }
        const QString display = QStringLiteral(":") + QString::fromLatin1(number);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("HOME"), m_home.path()); // openbox's own settings, not the user's
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
        m_windowManager.setProcessEnvironment(env);
        m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
        m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_windowManager.waitForStarted(5000) || !managed(env)) {
            *reason =
                QStringLiteral("openbox did not start: ") + QString::fromLocal8Bit(m_windowManager.readAll());
            return {};
        }
        if (!bindingsSettled(env)) {
            *reason = QStringLiteral("openbox did not answer after the first key");
            return {};
        }
        return display;
    }

private:
    // What a tool of the display prints within the time, trimmed.
    static QString output(const QProcessEnvironment& env, const QString& program, const QStringList& args,
                          int milliseconds = StartSeconds * 1000) {
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(program, args);
        run.waitForFinished(milliseconds);
        return QString::fromLocal8Bit(run.readAllStandardOutput()).trimmed();
    }

    // Whether a window manager manages the display (it names itself on the root window).
    bool managed(const QProcessEnvironment& env) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < StartSeconds * 1000 && m_windowManager.state() == QProcess::Running) {
            if (output(env, QStringLiteral("xprop"),
                       {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, 3000)
                    .contains(QLatin1String("window id")))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // The first key pressed through the server's test keyboard switches the keyboard's map to that
    // device's. openbox then takes its key bindings off and puts them back, and a key pressed meanwhile
    // (the test's Alt+F4) passes it by. So one key that does nothing goes first, then a request openbox
    // answers only after it has handled what came before: the change of the desktops' count, made and
    // undone.
    bool bindingsSettled(const QProcessEnvironment& env) {
        const auto xdotool = [&](const QStringList& args) {
            return output(env, QStringLiteral("xdotool"), args);
        };
        const auto awaitDesktops = [&](const std::function<bool(int)>& wanted) {
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < StartSeconds * 1000) {
                if (const int count = xdotool({QStringLiteral("get_num_desktops")}).toInt(); wanted(count))
                    return count;
                QThread::msleep(20);
            }
            return 0;
        };
        const auto desktopsBecome = [&](int count) {
            xdotool({QStringLiteral("set_num_desktops"), QString::number(count)});
            return awaitDesktops([count](int now) { return now == count; }) == count;
        };
        // openbox names itself on the root window before it has laid out its desktops.
        const int desktops = awaitDesktops([](int count) { return count > 0; });
        xdotool({QStringLiteral("key"), QStringLiteral("shift")});
        return desktops > 0 && desktopsBecome(desktops + 1) && desktopsBecome(desktops);
    }

    QTemporaryDir m_home;
    QProcess m_server;
    QProcess m_windowManager;
};

} // namespace

bool RunsUnderWindowManager() {
    return QProcessEnvironment::systemEnvironment().contains(ChildVariable);
}

WindowManagerRun RunUnderWindowManager(QString* unavailableReason, DesktopBuses buses) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.contains(ChildVariable))
        return WindowManagerRun::Here;
    Desktop desktop;
    const QString display = desktop.start(unavailableReason);
    if (display.isEmpty())
        return WindowManagerRun::Unavailable;
    AccessibilityBus accessibility;
    if (buses == DesktopBuses::Accessibility && !accessibility.start(display, &env, unavailableReason))
        return WindowManagerRun::Unavailable;
    env.insert(ChildVariable, QStringLiteral("1"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    RunCurrentTestInChild(child, env);
    return WindowManagerRun::RanInChild;
}

} // namespace kvxtest
