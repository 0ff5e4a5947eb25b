#include "shell/OperatorSession.h"

#include "core/AppGlobals.h"
#include "core/ui/Messages.h"
#include "platform/os/IdleTime.h"
#include "shell/Clt_LoginUser.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

constexpr int IdleCheckIntervalMs = 10000;

int OtherChildWindows(const QMdiArea* tabs) {
    int count = 0;
    for (const QMdiSubWindow* child : tabs->subWindowList()) {
        const QWidget* content = child->widget();
        const QString caption = content ? content->windowTitle() : child->windowTitle();
        if (caption != NavigationWindowCaption())
            ++count;
    }
    return count;
}

} // namespace

QString NavigationWindowCaption() {
    return QStringLiteral("导航窗口");
}

OperatorSession::OperatorSession(QWidget* mainWindow, QMdiArea* tabs)
    : QObject(mainWindow), IdleTimer(new QTimer(this)), m_main(mainWindow), m_tabs(tabs),
      m_tracker(new os::InputIdleTracker(this)) {
    IdleTimer->setObjectName(QStringLiteral("IdleTimer"));
    IdleTimer->setInterval(IdleCheckIntervalMs);
    connect(IdleTimer, &QTimer::timeout, this, &OperatorSession::CheckIdle);
    m_idle = [this] { return DefaultIdle(); };
}

OperatorSession::~OperatorSession() = default;

qint64 OperatorSession::DefaultIdle() const {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (const std::optional<qint64> desktop = os::desktopIdleMilliseconds())
            return *desktop;
    return m_tracker->idleMilliseconds();
}

void OperatorSession::StartIdleTimer() {
    IdleTimer->start();
}

void OperatorSession::StopIdleTimer() {
    IdleTimer->stop();
}

bool OperatorSession::ChangeOperator() {
    if (m_tabs && OtherChildWindows(m_tabs) > 0) {
        ShowInfo(QStringLiteral("请先关闭除【导航窗口】外的所有子窗口！"));
        return false;
    }
    return RunDialog(2);
}

bool OperatorSession::Lock() {
    return RunDialog(3);
}

void OperatorSession::CheckIdle() {
    if (m_dialogOpen || IdleLockMinutes <= 0)
        return;
    if (m_idle() >= qint64(IdleLockMinutes) * 60000)
        Lock();
}

bool OperatorSession::RunDialog(int mode) {
    if (m_dialogOpen)
        return false;
    m_dialogOpen = true;
    StopIdleTimer();
    const LoginOutcome outcome = RunLoginDialog(m_main, mode);
    m_dialogOpen = false;
    if (outcome.exitRequested) {
        emit exitRequested();
        return false;
    }
    StartIdleTimer();
    if (outcome.succeeded)
        emit operatorChanged();
    return outcome.succeeded;
}
