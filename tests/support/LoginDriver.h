#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QTimer;
class TFrm_Clt_LoginUser;

namespace kvxtest {

// Acts on every login dialog that shows while it lives, once the dialog is ready (its show-time load has
// ended): by default it logs in with the name and password it was given, as an operator would type them.
// The dialog may be modal: the driver runs from the dialog's own event loop.
class LoginDriver : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(TFrm_Clt_LoginUser&)>;

    explicit LoginDriver(const QString& name = QStringLiteral("管理员"), const QString& password = {});
    explicit LoginDriver(Action action);
    ~LoginDriver() override;

    // Leaves further dialogs alone.
    void stop();

    int dialogsSeen() const { return m_seen; }
    // Whether the main window existed when the first dialog showed.
    bool mainWindowBeforeFirstDialog() const { return m_mainBeforeFirst; }

    // Types the name and password into the dialog and clicks "登陆(&O)".
    static void typeAndLogIn(TFrm_Clt_LoginUser& dialog, const QString& name, const QString& password);

private:
    void poll();

    Action m_action;
    QTimer* m_timer;
    QPointer<TFrm_Clt_LoginUser> m_last;
    int m_seen = 0;
    bool m_mainBeforeFirst = false;
};

// Waits (running events) until no worker runs; false after the time-out.
bool waitForWorkers(int timeoutMs = 10000);

} // namespace kvxtest
