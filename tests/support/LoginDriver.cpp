#include "support/LoginDriver.h"

#include "core/MyAnonymousProcedure.h"
#include "platform/ui/PopupEdit.h"
#include "shell/Clt_LoginUser.h"
#include "shell/Main.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kvxtest {

LoginDriver::LoginDriver(const QString& name, const QString& password)
    : LoginDriver([name, password](TFrm_Clt_LoginUser& d) { typeAndLogIn(d, name, password); }) {}

LoginDriver::LoginDriver(Action action) : m_action(std::move(action)), m_timer(new QTimer(this)) {
    connect(m_timer, &QTimer::timeout, this, &LoginDriver::poll);
    m_timer->start(10);
}

LoginDriver::~LoginDriver() = default;

void LoginDriver::stop() {
    m_timer->stop();
}

void LoginDriver::typeAndLogIn(TFrm_Clt_LoginUser& dialog, const QString& name, const QString& password) {
    if (dialog.Box_LoginUser->isEnabled())
        dialog.Box_LoginUser->setText(name);
    dialog.MaskEdit1->setText(password);
    dialog.BitBtn1->click();
}

void LoginDriver::poll() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<TFrm_Clt_LoginUser*>(w);
        if (!dialog || dialog == m_last || !dialog->isVisible() || !dialog->isEnabled() ||
            RunningWorkerCount() > 0)
            continue;
        if (m_seen++ == 0)
            for (QWidget* other : QApplication::topLevelWidgets())
                m_mainBeforeFirst = m_mainBeforeFirst || qobject_cast<TFrm_Main*>(other);
        m_last = dialog;
        m_action(*dialog);
        return;
    }
}

bool waitForWorkers(int timeoutMs) {
    return QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, timeoutMs);
}

} // namespace kvxtest
