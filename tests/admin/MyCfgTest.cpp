#include "AdminFixture.h"
#include "admin/Clt_MyCfg.h"
#include "admin/Clt_UserChangePWD.h"
#include "core/PasswordHash.h"
#include "core/StaffPassword.h"
#include "shell/OperatorLogin.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using kvxtest::AdminFixture;

class MyCfgTest : public AdminFixture {
protected:
    void TearDown() override {
        IdleLockMinutes = 0;
        PrintPreviewFlag = false;
        PrintOnSaveDefault = false;
        AdminFixture::TearDown();
    }
    QVariant staff(const char* column) {
        return scalar(QStringLiteral("select %1 from aa_staff where staffid=1").arg(QLatin1String(column)));
    }
};

TEST_F(MyCfgTest, ShowsTheValuesInForce) {
    IdleLockMinutes = 12;
    PrintPreviewFlag = true;
    TFrm_Clt_MyCfg dialog;
    dialog.show();
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("12"));
    EXPECT_TRUE(dialog.CheckBox1->isChecked());
    EXPECT_FALSE(dialog.CheckBox2->isChecked());
    holdForLook();
}

TEST_F(MyCfgTest, MinutesThatAreNoCountBecomeZeroWhenLeft) {
    TFrm_Clt_MyCfg dialog;
    dialog.show();
    for (const char* typed : {"", "abc", "-5"}) {
        dialog.Edit1->setText(QString::fromUtf8(typed));
        dialog.Edit1Exit();
        EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("0")) << typed;
    }
    dialog.Edit1->setText(QStringLiteral("7"));
    dialog.Edit1Exit();
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("7"));
}

// The operator's row is found by its key, so a renamed operator still saves, and the values are in force
// without a new login.
TEST_F(MyCfgTest, SaveStoresTheRowOfTheKeyAndPutsTheValuesInForce) {
    execute("update aa_staff set name='改名' where staffid=1");
    TFrm_Clt_MyCfg dialog;
    dialog.show();
    dialog.Edit1->setText(QStringLiteral("15"));
    dialog.CheckBox1->setChecked(true);
    dialog.CheckBox2->setChecked(true);
    dialog.BitBtn1->click();
    WaitForWorkers();
    EXPECT_TRUE(messages.requests().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(staff("idlemin").toInt(), 15);
    EXPECT_EQ(staff("printpreview").toInt(), 1);
    EXPECT_EQ(staff("defaultprint").toInt(), 1);
    EXPECT_EQ(IdleLockMinutes, 15);
    EXPECT_TRUE(PrintPreviewFlag);
    EXPECT_TRUE(PrintOnSaveDefault);
}

TEST_F(MyCfgTest, EmptyMinutesSavedWithEnterTurnTheLockOff) {
    IdleLockMinutes = 10;
    TFrm_Clt_MyCfg dialog;
    dialog.show();
    dialog.Edit1->clear();
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    WaitForWorkers();
    EXPECT_EQ(staff("idlemin").toInt(), 0);
    EXPECT_EQ(IdleLockMinutes, 0);
}

TEST_F(MyCfgTest, AClickIntoTheMinutesReplacesThem) {
    IdleLockMinutes = 10;
    TFrm_Clt_MyCfg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QCoreApplication::processEvents(); // the minutes take the focus once shown
    QTest::keyClick(dialog.Edit1, Qt::Key_Tab);
    ASSERT_FALSE(dialog.Edit1->hasFocus());
    QTest::mouseClick(dialog.Edit1, Qt::LeftButton);
    QTest::keyClicks(dialog.Edit1, "5");
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    WaitForWorkers();
    EXPECT_EQ(staff("idlemin").toInt(), 5);
}

TEST_F(MyCfgTest, MissingOperatorKeepsTheDialogAndTheValues) {
    CurrentStaffId = 999;
    IdleLockMinutes = 10;
    TFrm_Clt_MyCfg dialog;
    dialog.show();
    dialog.Edit1->setText(QStringLiteral("20"));
    dialog.BitBtn1->click();
    WaitForWorkers();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("保存失败！该资料不存在！")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(IdleLockMinutes, 10);
}

class ChangePasswordTest : public AdminFixture {
protected:
    void TearDown() override {
        SetPasswordHashWork(hashWork);
        AdminFixture::TearDown();
    }
    void type(TFrm_Clt_UserChangePWD& d, const QString& old, const QString& next, const QString& repeat) {
        d.MaskEdit1->setText(old);
        d.MaskEdit2->setText(next);
        d.MaskEdit3->setText(repeat);
        d.BitBtn1->click();
        WaitForWorkers();
    }
    bool logsIn(const QString& password) {
        db::MemTable login;
        return CheckLogin(login, QStringLiteral("管理员"), password).isEmpty();
    }
    PasswordHashWork hashWork = SetPasswordHashWork({1, 8192});
};

TEST_F(ChangePasswordTest, ChangedPasswordIsTheOneTheNextLoginAccepts) {
    ASSERT_TRUE(logsIn(QString()));
    TFrm_Clt_UserChangePWD dialog;
    dialog.show();
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("管理员"));
    holdForLook();
    const QString fifty(50, QLatin1Char('a'));
    type(dialog, QString(), fifty, fifty);
    EXPECT_TRUE(messages.requests().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(logsIn(fifty));
    EXPECT_FALSE(logsIn(QString()));
    EXPECT_TRUE(IsPasswordHash(scalar("select loginpwd from aa_staff where staffid=1").toString()));
}

TEST_F(ChangePasswordTest, WrongOldPasswordKeepsTheDialogAndThePassword) {
    ASSERT_EQ(SetStaffPassword(nullptr, 2, QString(), QStringLiteral("Secret1"), 1), QString());
    TFrm_Clt_UserChangePWD dialog;
    dialog.show();
    type(dialog, QStringLiteral("secret1"), QStringLiteral("x"), QStringLiteral("x"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("旧密码错误！")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(logsIn(QStringLiteral("Secret1")));
}

TEST_F(ChangePasswordTest, RepeatThatDiffersIsRefusedBeforeAnythingIsStored) {
    TFrm_Clt_UserChangePWD dialog;
    dialog.show();
    type(dialog, QString(), QStringLiteral("Abc"), QStringLiteral("abc"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("两次新密码不一致，请重新输入！")});
    EXPECT_TRUE(logsIn(QString()));
}

TEST_F(ChangePasswordTest, ResetNeedsNoOldPasswordAndLeavesItEmpty) {
    ASSERT_EQ(SetStaffPassword(nullptr, 2, QString(), QStringLiteral("Secret1"), 1), QString());
    TFrm_Clt_UserChangePWD dialog;
    dialog.show();
    messages.queueAnswer(ui::MessageAnswer::Yes);
    dialog.SpeedButton1->click();
    WaitForWorkers();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("是否确定重置登陆密码为空？")});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(logsIn(QString()));
}

} // namespace
