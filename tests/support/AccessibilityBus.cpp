/*
 * Brings up a private session bus, then the AT-SPI launcher on it, and reports success once the
 * launcher answers a query. The order is fixed, since the launcher and the query both need the
 * address the bus daemon prints. The caller's environment is changed only after everything
 * answers, so a failed start leaves it as it was. Processes already started by then stay until the
 * destructor stops them.
 */
#include "support/AccessibilityBus.h"
#include "support/StopProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

namespace kvxtest {

namespace {

const QString Launcher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

// Whether the launcher answers on the session bus with the address of the accessibility bus.
bool answers(const QProcessEnvironment& env) {
    QElapsedTimer timer;
    timer.start();
    // A launcher that has started may not yet be reachable on the bus, so it is asked again every
    // 50 ms for about 10 s. Each round has a probe of its own; one that hangs past its 3 s is
    // killed when it is destroyed.
    while (timer.elapsed() < 10000) {
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral("dbus-send"),
                    {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                     QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                     QStringLiteral("org.a11y.Bus.GetAddress")});
        probe.waitForFinished(3000);
        if (probe.readAllStandardOutput().contains("unix:"))
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace

AccessibilityBus::~AccessibilityBus() {
    // The launcher takes the accessibility bus and its registry with it.
    StopProcess(m_launcher);
    StopProcess(m_sessionBus);
}

bool AccessibilityBus::start(const QString& display, QProcessEnvironment* env, QString* reason) {
    // Checked first, so that a machine without one of the programs gets its name as the reason
    // instead of a wait that runs out.
    for (const QString& program : {QStringLiteral("dbus-daemon"), QStringLiteral("dbus-send"), Launcher})
        if (QStandardPaths::findExecutable(program).isEmpty() && !QFileInfo(program).isExecutable()) {
            *reason = QStringLiteral("%1 is not installed").arg(program);
            return false;
        }
    if (!m_folder.isValid()) {
        *reason = QStringLiteral("no temporary folder for the buses");
        return false;
    }
    // The buses' services run with folders and settings of their own, on the test's display.
    QProcessEnvironment services = QProcessEnvironment::systemEnvironment();
    // Inherited addresses would lead the services to the desktop's buses.
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE"})
        services.remove(QString::fromLatin1(name));
    services.insert(QStringLiteral("DISPLAY"), display);
    // The memory backend keeps settings inside each process, so the user's stored ones are neither
    // read nor written.
    services.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    for (const char* name :
         {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
        const QString folder = m_folder.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        // XDG_RUNTIME_DIR has to be open to its owner alone; the other folders get the same
        // rights.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        services.insert(QString::fromLatin1(name), folder);
    }

    m_sessionBus.setProcessEnvironment(services);
    // Without forking, the daemon remains this object's child and can be stopped through it. Its
    // address comes on standard output, which is read below.
    m_sessionBus.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1"),
                        QStringLiteral("--address=unix:path=") + m_folder.filePath(QStringLiteral("bus"))});
    QElapsedTimer timer;
    timer.start();
    // Waits for a whole line, so that no half-written address is taken; a daemon that ends early
    // or 10 s without a line end the wait too, and the address is then empty.
    while (m_sessionBus.state() != QProcess::NotRunning && !m_sessionBus.canReadLine() &&
           timer.elapsed() < 10000)
        m_sessionBus.waitForReadyRead(200);
    const QString address = QString::fromLocal8Bit(m_sessionBus.readLine().trimmed());
    if (address.isEmpty()) {
        *reason = QStringLiteral("the session bus did not start: ") +
                  QString::fromLocal8Bit(m_sessionBus.readAllStandardError());
        return false;
    }
    services.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);

    m_launcher.setProcessEnvironment(services);
    // Both channels in one, so the reason below includes what the launcher wrote as errors.
    m_launcher.setProcessChannelMode(QProcess::MergedChannels);
    m_launcher.start(Launcher, {QStringLiteral("--launch-immediately")});
    if (!m_launcher.waitForStarted(5000) || !answers(services)) {
        *reason =
            QStringLiteral("the AT-SPI bus did not start: ") + QString::fromLocal8Bit(m_launcher.readAll());
        return false;
    }

    // A leftover address would name another accessibility bus than the one just started.
    env->remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    env->remove(QStringLiteral("NO_AT_BRIDGE"));
    env->insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    // As when a screen reader runs: Qt's bridge answers assistive clients from the start.
    env->insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return true;
}

} // namespace kvxtest
