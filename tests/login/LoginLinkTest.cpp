#include "LoginFixture.h"

#include "core/Rights.h"
#include "shell/LoginLinkSetup.h"

#include <QTimer>

// The login's side of the main window's change of operator and lock; the main window itself is tested with
// it in tests/shell.

namespace {

class LoginLinkTest : public LoginFixture {
protected:
    void SetUp() override {
        LoginFixture::SetUp();
        LoginWindowUnowned = false;
        StartIdleTracking();
        SetIdleSource([this] { return idle; });
    }
    void TearDown() override {
        SetIdleSource({});
        LoginFixture::TearDown();
    }
    qint64 idle = 0;
};

TEST_F(LoginLinkTest, LockIsDueAfterTheOperatorsIdleMinutes) {
    const struct {
        int minutes;
        qint64 idle;
        bool due;
    } cases[] = {{2, 2 * 60000 - 1, false},
                 {2, 2 * 60000, true},
                 {0, 1000LL * 60000, false},
                 {-1, 1000LL * 60000, false}};
    for (const auto& c : cases) {
        IdleLockMinutes = c.minutes;
        idle = c.idle;
        EXPECT_EQ(IdleLockDue(), c.due) << c.minutes << " " << c.idle;
    }
}

TEST_F(LoginLinkTest, NewOperatorsRightsAreInForceAfterTheChange) {
    AddStaff(
        {QStringLiteral("乙"), QStringLiteral("pw"), true, false, false, {QStringLiteral("0101005")}, 3});
    kvxtest::LoginDriver driver([](TFrm_Clt_LoginUser& d) {
        EXPECT_EQ(d.Mode, 2);
        kvxtest::LoginDriver::typeAndLogIn(d, QStringLiteral("乙"), QStringLiteral("pw"));
    });
    EXPECT_TRUE(ShowLoginForMain(MainLoginMode::ChangeOperator));
    EXPECT_EQ(CurrentOperatorName, QStringLiteral("乙"));
    EXPECT_EQ(CurrentRightCodes, QStringLiteral("0101005"));
    EXPECT_FALSE(HasRight(QStringLiteral("0101002"))) << "the previous operator's right is gone";
    EXPECT_TRUE(HasRight(QStringLiteral("0101005")));
    EXPECT_EQ(IdleLockMinutes, 3);
}

TEST_F(LoginLinkTest, CancelledChangeKeepsTheOperator) {
    kvxtest::LoginDriver driver([](TFrm_Clt_LoginUser& d) { d.BitBtn2Click(); });
    EXPECT_FALSE(ShowLoginForMain(MainLoginMode::ChangeOperator));
    EXPECT_EQ(CurrentOperatorName, QStringLiteral("前任"));
    EXPECT_EQ(CurrentRightCodes, QStringLiteral("0101002"));
}

TEST_F(LoginLinkTest, LockOpensOnlyTheRightPasswordUnlocks) {
    AddStaff({QStringLiteral("甲"), QStringLiteral("pw"), true, false, false, {}, 2});
    CurrentOperatorName = QStringLiteral("甲");
    kvxtest::LoginDriver driver([](TFrm_Clt_LoginUser& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("离开锁定"));
        // A wrong password first: the lock stays; then the right one.
        kvxtest::LoginDriver::typeAndLogIn(d, {}, QStringLiteral("wrong"));
        QTimer::singleShot(0, &d, [&d] {
            if (kvxtest::waitForWorkers())
                kvxtest::LoginDriver::typeAndLogIn(d, {}, QStringLiteral("pw"));
        });
    });
    EXPECT_TRUE(ShowLoginForMain(MainLoginMode::Lock));
    EXPECT_EQ(driver.dialogsSeen(), 1);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("操作员或密码有误，请重新输入！")});
}

TEST_F(LoginLinkTest, ClosingTheLockAsksToEndTheProgram) {
    CurrentOperatorName = QStringLiteral("管理员");
    messages.queueAnswer(ui::MessageAnswer::Yes);
    kvxtest::LoginDriver driver([](TFrm_Clt_LoginUser& d) { d.close(); });
    EXPECT_FALSE(ShowLoginForMain(MainLoginMode::Lock));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("是否确定退出系统？")});
    EXPECT_FALSE(LoginSucceeded);
}

} // namespace
