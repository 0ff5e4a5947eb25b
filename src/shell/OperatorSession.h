#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QMdiArea;
class QTimer;
class QWidget;
namespace os {
class InputIdleTracker;
}

// The main window's change of operator ("更换操作员") and idle lock ("离开锁定", by command or after
// IdleLockMinutes without input, checked every 10 s). The main window owns it, gives it its tab area and
// reloads after operatorChanged; exitRequested asks it to end the program (the lock's "退出").
class OperatorSession : public QObject {
    Q_OBJECT
public:
    using IdleSource = std::function<qint64()>;

    OperatorSession(QWidget* mainWindow, QMdiArea* tabs);
    ~OperatorSession() override;

    // Where the idle time comes from: the desktop's (X screen saver) when the program runs on X, else the
    // time since the program's last input event. Tests put their own.
    void setIdleSource(IdleSource source) { m_idle = std::move(source); }

    // "更换操作员": refused with "请先关闭除【导航窗口】外的所有子窗口！" while a child window other than
    // the navigation page is open; otherwise the timer stops and the login runs in its change mode.
    // True when another operator (or the same again) logged in.
    bool ChangeOperator();
    // "离开锁定": the lock runs until the password of the current operator is given or the program is to end.
    // True when unlocked.
    bool Lock();

    // The idle check of the 10-s timer: locks once the operator has been idle for IdleLockMinutes
    // (0 or less: never).
    void CheckIdle();

    QTimer* IdleTimer;
    void StartIdleTimer();
    void StopIdleTimer();

signals:
    void operatorChanged();
    void exitRequested();

private:
    bool RunDialog(int mode);
    qint64 DefaultIdle() const;

    QPointer<QWidget> m_main;
    QPointer<QMdiArea> m_tabs;
    os::InputIdleTracker* m_tracker;
    IdleSource m_idle;
    bool m_dialogOpen = false;
};

// The caption of the navigation page, the one child window that may stay open over a change of operator.
QString NavigationWindowCaption();
