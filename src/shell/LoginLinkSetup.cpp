#include "shell/LoginLinkSetup.h"

#include "core/AppGlobals.h"
#include "platform/os/IdleTime.h"
#include "shell/Clt_LoginUser.h"
#include "shell/Main.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

namespace {

QPointer<os::InputIdleTracker> tracker;
std::function<qint64()> idleSource;

qint64 DesktopOrInputIdle() {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (const std::optional<qint64> desktop = os::desktopIdleMilliseconds())
            return *desktop;
    return tracker ? tracker->idleMilliseconds() : 0;
}

} // namespace

void StartIdleTracking() {
    if (!tracker && QCoreApplication::instance())
        tracker = new os::InputIdleTracker(QCoreApplication::instance());
}

bool ShowLoginForMain(MainLoginMode mode) {
    const LoginOutcome outcome = RunLoginDialog(Frm_Main, int(mode));
    if (outcome.exitRequested && Frm_Main)
        Frm_Main->StartExitWorker();
    return outcome.succeeded;
}

void SetIdleSource(std::function<qint64()> source) {
    idleSource = std::move(source);
}

bool IdleLockDue() {
    if (IdleLockMinutes <= 0)
        return false;
    const qint64 idle = idleSource ? idleSource() : DesktopOrInputIdle();
    return idle >= qint64(IdleLockMinutes) * 60000;
}
