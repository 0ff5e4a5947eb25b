#include "LoginFixture.h"

#include "core/Rights.h"
#include "shell/OperatorSession.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTimer>

namespace {

class OperatorSessionTest : public LoginFixture {
protected:
    void SetUp() override {
        LoginFixture::SetUp();
        LoginWindowUnowned = false;
        main.setCentralWidget(tabs);
        main.show();
        session = new OperatorSession(&main, tabs);
        session->setIdleSource([this] { return idle; });
    }

    void OpenChild(const QString& caption) {
        auto* child = new QWidget;
        child->setWindowTitle(caption);
        tabs->addSubWindow(child)->show();
    }

    QMainWindow main;
    QMdiArea* tabs = new QMdiArea;
    OperatorSession* session = nullptr;
    qint64 idle = 0;
};

TEST_F(OperatorSessionTest, ChangeIsRefusedWhileAChildWindowIsOpen) {
    OpenChild(QStringLiteral("导航窗口"));
    OpenChild(QStringLiteral("客户目录"));
    kvxtest::LoginDriver driver;
    EXPECT_FALSE(session->ChangeOperator());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("请先关闭除【导航窗口】外的所有子窗口！")});
    EXPECT_EQ(driver.dialogsSeen(), 0);
    EXPECT_EQ(CurrentOperatorName, QStringLiteral("前任"));
}

TEST_F(OperatorSessionTest, NewOperatorsRightsAreInForceAfterTheChange) {
    OpenChild(QStringLiteral("导航窗口"));
    AddStaff(
        {QStringLiteral("乙"), QStringLiteral("pw"), true, false, false, {QStringLiteral("0101005")}, 3});
    QSignalSpy changed(session, &OperatorSession::operatorChanged);
    session->StartIdleTimer();
    bool timerStoppedDuringLogin = false;
    kvxtest::LoginDriver driver([&](TFrm_Clt_LoginUser& d) {
        timerStoppedDuringLogin = !session->IdleTimer->isActive();
        EXPECT_EQ(d.Mode, 2);
        EXPECT_EQ(d.parentWidget(), &main);
        kvxtest::LoginDriver::typeAndLogIn(d, QStringLiteral("乙"), QStringLiteral("pw"));
    });
    EXPECT_TRUE(session->ChangeOperator());
    EXPECT_TRUE(timerStoppedDuringLogin);
    EXPECT_TRUE(session->IdleTimer->isActive());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(CurrentOperatorName, QStringLiteral("乙"));
    EXPECT_EQ(CurrentRightCodes, QStringLiteral("0101005"));
    EXPECT_FALSE(HasRight(QStringLiteral("0101002"))) << "the previous operator's right is gone";
    EXPECT_TRUE(HasRight(QStringLiteral("0101005")));
    EXPECT_EQ(IdleLockMinutes, 3);
}

TEST_F(OperatorSessionTest, CancelledChangeKeepsTheOperator) {
    QSignalSpy changed(session, &OperatorSession::operatorChanged);
    kvxtest::LoginDriver driver([](TFrm_Clt_LoginUser& d) { d.BitBtn2Click(); });
    EXPECT_FALSE(session->ChangeOperator());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(CurrentOperatorName, QStringLiteral("前任"));
    EXPECT_EQ(CurrentRightCodes, QStringLiteral("0101002"));
}

TEST_F(OperatorSessionTest, IdleOperatorIsLockedAndOnlyTheRightPasswordUnlocks) {
    AddStaff({QStringLiteral("甲"), QStringLiteral("pw"), true, false, false, {}, 2});
    CurrentOperatorName = QStringLiteral("甲");
    IdleLockMinutes = 2;
    QSignalSpy changed(session, &OperatorSession::operatorChanged);
    kvxtest::LoginDriver driver([](TFrm_Clt_LoginUser& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("离开锁定"));
        // A wrong password first: the lock stays; then the right one.
        kvxtest::LoginDriver::typeAndLogIn(d, {}, QStringLiteral("wrong"));
        QTimer::singleShot(0, &d, [&d] {
            if (kvxtest::waitForWorkers())
                kvxtest::LoginDriver::typeAndLogIn(d, {}, QStringLiteral("pw"));
        });
    });
    idle = 2 * 60000 - 1;
    session->CheckIdle();
    EXPECT_EQ(driver.dialogsSeen(), 0);
    idle = 2 * 60000;
    session->CheckIdle();
    EXPECT_EQ(driver.dialogsSeen(), 1);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("操作员或密码有误，请重新输入！")});
    EXPECT_TRUE(LoginSucceeded);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(session->IdleTimer->isActive());
}

TEST_F(OperatorSessionTest, NoLockWhenIdleMinutesAreZero) {
    IdleLockMinutes = 0;
    idle = 1000LL * 60000;
    kvxtest::LoginDriver driver;
    session->CheckIdle();
    EXPECT_EQ(driver.dialogsSeen(), 0);
}

TEST_F(OperatorSessionTest, LeavingTheLockAsksToEndTheProgram) {
    CurrentOperatorName = QStringLiteral("管理员");
    QSignalSpy exit(session, &OperatorSession::exitRequested);
    QSignalSpy changed(session, &OperatorSession::operatorChanged);
    messages.queueAnswer(ui::MessageAnswer::Yes);
    kvxtest::LoginDriver driver([](TFrm_Clt_LoginUser& d) { d.close(); });
    EXPECT_FALSE(session->Lock());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("是否确定退出系统？")});
    EXPECT_EQ(exit.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(session->IdleTimer->isActive());
}

TEST_F(OperatorSessionTest, IdleTimerChecksEveryTenSeconds) {
    EXPECT_EQ(session->IdleTimer->interval(), 10000);
}

} // namespace
