/*
 * Drives the login dialog in its three modes and checks what a login, a refusal or a cancel leaves
 * behind. A test adds staff rows, shows the dialog in mode 1 (start-up), 2 (change of operator) or
 * 3 (lock), and usually enters name and password through LogIn. It then reads the outcome from the
 * recorded messages, LoginSucceeded and the program-wide Current... values. Refusals and cancels
 * run as tables of cases, each through one parameterised body. Plain passwords and pending schema
 * scripts must be in place before mode 1 is shown, because showing it runs the upgrade.
 */
#include "LoginFixture.h"

#include "core/Rights.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PopupDelegate.h"
#include "platform/ui/PopupEdit.h"
#include "shell/AA_TwoQuery.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace {

// Shared by the refusal tests, so that a wrong password, an unknown name and a barred operator are
// held to exactly the same words and the message never tells which one it was.
const QString WrongLogin = QStringLiteral("操作员或密码有误，请重新输入！");

// Adds nothing to the fixture; it gives the plain tests their own suite, apart from the two
// parameterised classes on the same base.
class LoginDialog : public LoginFixture {};

TEST_F(LoginDialog, SeededAdministratorLogsInWithTheEmptyPassword) {
    auto dialog = ShowDialog(1);
    EXPECT_EQ(dialog->LB_Ver->text(), QStringLiteral("V9.1(Build2023082901)[A5-S1]"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("系统登陆"));
    EXPECT_EQ(dialog->size(), QSize(680, 518));
    EXPECT_TRUE(dialog->Box_LoginUser->isReadOnly());
    EXPECT_EQ(dialog->focusWidget(), dialog->Box_LoginUser);
    LogIn(*dialog, QStringLiteral("管理员"), QString());
    EXPECT_TRUE(messages.requests().isEmpty()) << messages.lastText().toStdString();
    EXPECT_TRUE(LoginSucceeded);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(CurrentOperatorName, QStringLiteral("管理员"));
    EXPECT_EQ(CurrentRoleText, QStringLiteral("管理员权限"));
    // The administrator's code list is empty, yet HasRight below answers true, so an empty list
    // must not be read as "no rights" for this role.
    EXPECT_EQ(CurrentRightCodes, QString());
    EXPECT_EQ(CurrentStaffId, 1);
    EXPECT_TRUE(HasRight(QStringLiteral("0101208")));
    EXPECT_FALSE(LoginWindowUnowned);
}

// The window is made where it stands, so that its picker and questions open beside it from the first moment.
TEST_F(LoginDialog, TheWindowStandsCentredBeforeItIsFirstShown) {
    TFrm_Clt_LoginUser dialog(nullptr);
    // Qt sets this attribute once a widget has been given a position; without it the window system
    // may choose another place at the first show.
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_Moved));
    EXPECT_EQ(dialog.geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
}

TEST_F(LoginDialog, OperatorGetsRoleRightsAndPersonalValues) {
    // The values go by position: name, password, may log in, has left, a flag left false, right
    // codes, and the minutes that come back as IdleLockMinutes.
    const qint64 id = AddStaff({QStringLiteral("王小明"),
                                QStringLiteral("Mima-42"),
                                true,
                                false,
                                false,
                                {QStringLiteral("0101003"), QStringLiteral("0101002")},
                                15});
    auto dialog = ShowDialog(2);
    LogIn(*dialog, QStringLiteral("王小明"), QStringLiteral("Mima-42"));
    ASSERT_TRUE(LoginSucceeded) << messages.lastText().toStdString();
    EXPECT_EQ(CurrentOperatorName, QStringLiteral("王小明"));
    EXPECT_EQ(CurrentRoleText, QStringLiteral("其他权限"));
    EXPECT_EQ(CurrentStaffId, id);
    EXPECT_EQ(CurrentDepartmentName, QStringLiteral("销售部"));
    // The codes were added as 0101003, 0101002 and come back in ascending order, joined with "-".
    EXPECT_EQ(CurrentRightCodes, QStringLiteral("0101002-0101003"));
    EXPECT_EQ(IdleLockMinutes, 15);
    EXPECT_TRUE(PrintPreviewFlag);
    EXPECT_FALSE(PrintOnSaveDefault);
    EXPECT_TRUE(HasRight(QStringLiteral("0101003")));
    // A code that was not granted is refused, so for an ordinary operator the list decides, unlike
    // for the administrator.
    EXPECT_FALSE(HasRight(QStringLiteral("0101004")));
}

// One refusal: the staff row to store and the password to type against it. The name becomes part
// of the test's name, so it must be unique and hold only letters, digits and underscores.
struct RefusedCase {
    const char* name;
    LoginFixture::Staff staff;
    QString typed;
};

class RefusedLogin : public LoginFixture, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLogin, IsRefusedWithTheSameWordsAndChangesNothing) {
    AddStaff(GetParam().staff);
    auto dialog = ShowDialog(2);
    LogIn(*dialog, GetParam().staff.name, GetParam().typed);
    EXPECT_EQ(messages.texts(), QStringList{WrongLogin});
    EXPECT_FALSE(LoginSucceeded);
    EXPECT_TRUE(dialog->isVisible());
    // The login runs on a worker; once it is refused, the dialog must take input again, with both
    // entries still in place for another try.
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(dialog->Box_LoginUser->text(), GetParam().staff.name);
    EXPECT_EQ(dialog->MaskEdit1->text(), GetParam().typed);
    // This test does not set these two values: they stand for the operator before the attempt, and
    // a refused login must leave them as they were.
    EXPECT_EQ(CurrentOperatorName, QStringLiteral("前任"));
    EXPECT_EQ(CurrentRightCodes, QStringLiteral("0101002"));
}

// Each row has one reason to be refused. Where the typed password equals the stored one, as in
// may_not_log_in and has_left, only the other fields can stop the login. The last true of the
// plain-text row stores "pw" unhashed; typing the same "pw" still fails, because mode 2 does not
// run the upgrade that would hash it. Members left out of the braces keep their defaults.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLogin,
    ::testing::Values(
        RefusedCase{
            "wrong_password", {QStringLiteral("甲"), QStringLiteral("right")}, QStringLiteral("wrong")},
        RefusedCase{"password_differs_in_case",
                    {QStringLiteral("甲"), QStringLiteral("Right")},
                    QStringLiteral("right")},
        RefusedCase{
            "may_not_log_in", {QStringLiteral("乙"), QStringLiteral("pw"), false}, QStringLiteral("pw")},
        RefusedCase{
            "has_left", {QStringLiteral("丙"), QStringLiteral("pw"), true, true}, QStringLiteral("pw")},
        RefusedCase{"no_password_yet_takes_only_empty_input",
                    {QStringLiteral("丁"), QVariant()},
                    QStringLiteral("anything")},
        RefusedCase{"empty_password_takes_only_empty_input",
                    {QStringLiteral("戊"), QStringLiteral("")},
                    QStringLiteral("x")},
        RefusedCase{"plain_text_left_by_an_old_release_is_no_match",
                    {QStringLiteral("己"), QStringLiteral("pw"), true, false, false, {}, 0, true},
                    QStringLiteral("pw")},
        RefusedCase{"injection_in_the_password",
                    {QStringLiteral("庚"), QStringLiteral("pw")},
                    QStringLiteral("' or '1'='1")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginDialog, UnknownOperatorGetsTheSameWords) {
    auto dialog = ShowDialog(2);
    LogIn(*dialog, QStringLiteral("没有这个人"), QString());
    EXPECT_EQ(messages.texts(), QStringList{WrongLogin});
}

TEST_F(LoginDialog, EmptyOperatorIsAskedFor) {
    auto dialog = ShowDialog(2);
    dialog->BitBtn1->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("操作员不能为空，请重新选择！")});
    EXPECT_EQ(dialog->focusWidget(), dialog->Box_LoginUser);
    // An empty name is caught in the dialog itself, before any worker starts, so there is nothing
    // to wait for here.
    EXPECT_EQ(RunningWorkerCount(), 0);
}

TEST_F(LoginDialog, NullAndEmptyPasswordsTakeTheEmptyInput) {
    AddStaff({QStringLiteral("无密码"), QVariant()});
    AddStaff({QStringLiteral("空密码"), QStringLiteral("")});
    for (const QString name : {QStringLiteral("无密码"), QStringLiteral("空密码")}) {
        auto dialog = ShowDialog(2);
        LogIn(*dialog, name, QString());
        EXPECT_TRUE(LoginSucceeded) << name.toStdString();
        // Ties the success to this pass of the loop, since the flag alone does not say who logged
        // in.
        EXPECT_EQ(CurrentOperatorName, name);
    }
}

TEST_F(LoginDialog, NameWithAQuoteIsFound) {
    // Name and password both hold an apostrophe, which would end a text literal early if either
    // were pasted into an SQL statement.
    AddStaff({QStringLiteral("O'Brien"), QStringLiteral("it's me")});
    auto dialog = ShowDialog(2);
    LogIn(*dialog, QStringLiteral("O'Brien"), QStringLiteral("it's me"));
    EXPECT_TRUE(LoginSucceeded) << messages.lastText().toStdString();
}

TEST_F(LoginDialog, SameNameTwiceLogsInTheOneWhosePasswordMatches) {
    AddStaff({QStringLiteral("张伟"), QStringLiteral("first")});
    // The matching row is the second one, so a lookup that stopped at the first row of that name
    // would refuse this login.
    const qint64 second = AddStaff({QStringLiteral("张伟"), QStringLiteral("second")});
    auto dialog = ShowDialog(2);
    LogIn(*dialog, QStringLiteral("张伟"), QStringLiteral("second"));
    EXPECT_TRUE(LoginSucceeded);
    EXPECT_EQ(CurrentStaffId, second);
}

TEST_F(LoginDialog, FailedReadOfTheRightsIsAFailedLoginAndKeepsThePreviousOperator) {
    AddStaff({QStringLiteral("甲"), QStringLiteral("pw"), true, false, false, {QStringLiteral("0101002")}});
    // With the table renamed, the password still matches but reading the rights fails. That is why
    // the message differs from the wrong-password one.
    data()->exec("alter table xt_authoritydetail rename to xt_authoritydetail_gone");
    auto dialog = ShowDialog(2);
    LogIn(*dialog, QStringLiteral("甲"), QStringLiteral("pw"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("读取操作员信息失败，请重新登陆！")});
    EXPECT_FALSE(LoginSucceeded);
    EXPECT_TRUE(dialog->isVisible());
    // The operator's values may be replaced only after everything has been read; otherwise a new
    // name could stand beside the old rights.
    EXPECT_EQ(CurrentOperatorName, QStringLiteral("前任"));
    EXPECT_EQ(CurrentRightCodes, QStringLiteral("0101002"));
}

TEST_F(LoginDialog, KeysMoveThroughTheDialog) {
    AddStaff({QStringLiteral("甲"), QStringLiteral("pw")});
    auto dialog = ShowDialog(2);
    dialog->activateWindow();
    dialog->Box_LoginUser->setText(QStringLiteral("甲"));
    dialog->Box_LoginUser->setFocus();
    QTest::keyClick(dialog->Box_LoginUser, Qt::Key_Return);
    EXPECT_EQ(dialog->focusWidget(), dialog->MaskEdit1);
    QTest::keyClicks(dialog->MaskEdit1, QStringLiteral("pw"));
    QTest::keyClick(dialog->MaskEdit1, Qt::Key_Return);
    // The keys start the login without LogIn, so the test itself has to wait for the worker before
    // it reads the result.
    ASSERT_TRUE(kvxtest::waitForWorkers());
    EXPECT_TRUE(LoginSucceeded) << messages.lastText().toStdString();
}

// The operator box's pop-up is the code-and-name picker of the staff who may log in, in key order; a
// search narrows it and Enter puts the name into the box.
TEST_F(LoginDialog, OperatorBoxOffersTheOperatorsWhoMayLogIn) {
    AddStaff({QStringLiteral("甲"), QStringLiteral("pw")});
    AddStaff({QStringLiteral("乙"), QStringLiteral("pw"), false});
    AddStaff({QStringLiteral("丙"), QStringLiteral("pw"), true, true});
    AddStaff({QStringLiteral("阿丁"), QStringLiteral("pw")});
    auto dialog = ShowDialog(2);
    dialog->Box_LoginUser->setFocus();
    QTest::keyClick(dialog->Box_LoginUser, Qt::Key_Down);
    ASSERT_TRUE(dialog->PL_TwoQuery->isVisible());
    TFrm_AA_TwoQuery* picker = dialog->Frm_AA_TwoQuery1;
    EXPECT_EQ(picker->TableName, QStringLiteral("aa_staff"));
    EXPECT_FALSE(picker->SpBtAdd->isVisible());
    // Reads the picker's table anew at each call and gives each row as "code name".
    const auto rows = [picker] {
        QStringList offered;
        for (int row = 0; row < picker->FDM_Pop.rowCount(); ++row)
            offered << picker->FDM_Pop.value(row, picker->FDM_Pop.fieldIndex("tablecode")).toString() + " " +
                           picker->FDM_Pop.value(row, picker->FDM_Pop.fieldIndex("name")).toString();
        return offered;
    };
    // The administrator is staff 1 and the added rows are 2 to 5. YG3 may not log in and YG4 has
    // left, so both are missing.
    EXPECT_EQ(rows(), QStringList({"0001 管理员", "YG2 甲", "YG5 阿丁"}));
    QStringList captions;
    for (const ui::GridColumn& column : picker->cxGDBTV_Q->columnConfig().columns)
        captions << column.caption;
    EXPECT_EQ(captions, QStringList({"员工编号", "员工姓名", "助记码"}));
    EXPECT_EQ(picker->focusWidget(), picker->Edit1);
    // Of the three names offered only 阿丁 contains this character, so Enter has a single row to
    // take.
    picker->Edit1->insert(QStringLiteral("丁"));
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_FALSE(dialog->PL_TwoQuery->isVisible());
    EXPECT_EQ(dialog->Box_LoginUser->text(), QStringLiteral("阿丁"));
    // The tag carries the key of the picked row: 阿丁 is the fifth staff row, after the
    // administrator and three others.
    EXPECT_EQ(dialog->Box_LoginUser->tag(), 5);
}

// Pressing the operator box opens the picker; the window moves only by its pictures, labels and face.
TEST_F(LoginDialog, PressingTheOperatorBoxOpensItsPicker) {
    auto dialog = ShowDialog(2);
    QTest::mouseClick(dialog->Box_LoginUser, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(dialog->PL_TwoQuery->isVisible());
    dialog->Frm_AA_TwoQuery1->SpBtCloseClick();
    EXPECT_FALSE(dialog->PL_TwoQuery->isVisible());
    EXPECT_EQ(dialog->Box_LoginUser->text(), QString()) << "closing picks nothing";
}

// The password shows as "*".
TEST_F(LoginDialog, PasswordShowsStars) {
    auto dialog = ShowDialog(2);
    QTest::keyClicks(dialog->MaskEdit1, QStringLiteral("abc"));
    // Only the display is masked; text() must keep the typed letters.
    EXPECT_EQ(dialog->MaskEdit1->text(), QStringLiteral("abc"));
    EXPECT_EQ(dialog->MaskEdit1->displayText(), QStringLiteral("***"));
}

TEST_F(LoginDialog, RepeatedWrongPasswordsSlowTheNextAttempt) {
    // Up to two failures cost nothing, the third costs 1000 ms, and each further one doubles it:
    // 2000 after four, 16000 after seven. Eight would give 32000 and is cut to 30000, and a count
    // of 1000 must stay at that limit instead of overflowing.
    EXPECT_EQ(LoginThrottle::DelayAfter(0), 0);
    EXPECT_EQ(LoginThrottle::DelayAfter(2), 0);
    EXPECT_EQ(LoginThrottle::DelayAfter(3), 1000);
    EXPECT_EQ(LoginThrottle::DelayAfter(4), 2000);
    EXPECT_EQ(LoginThrottle::DelayAfter(7), 16000);
    EXPECT_EQ(LoginThrottle::DelayAfter(8), 30000);
    EXPECT_EQ(LoginThrottle::DelayAfter(1000), 30000);

    AddStaff({QStringLiteral("甲"), QStringLiteral("pw")});
    // Shortens the real waits to a tenth, so the 1000 ms due after three failures becomes the 100
    // ms expected below.
    LoginThrottle::SetTimeScale(0.1);
    auto dialog = ShowDialog(2);
    for (int i = 0; i < 3; ++i)
        LogIn(*dialog, QStringLiteral("甲"), QStringLiteral("wrong"));
    EXPECT_EQ(LoginThrottle::CurrentDelay(), 100);
    QElapsedTimer clock;
    clock.start();
    LogIn(*dialog, QStringLiteral("甲"), QStringLiteral("pw"));
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_TRUE(LoginSucceeded) << "the right password still logs in";
    // A successful login clears the count, so the next attempt starts without a delay.
    EXPECT_EQ(LoginThrottle::CurrentDelay(), 0);
}

// One way of cancelling: the mode, the question expected, the answer given, and whether the window
// then closes and asks for the program to end.
struct CancelCase {
    const char* name;
    int mode;
    const char* question;
    ui::MessageAnswer answer;
    bool closes;
    // Separate from closes: a confirmed cancel closes the window in each mode, but only the lock
    // sets ExitRequested.
    bool exits;
};

class CancelLogin : public LoginFixture, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelLogin, AsksAndEndsAsTheModeSays) {
    CurrentOperatorName = QStringLiteral("管理员");
    auto dialog = ShowDialog(GetParam().mode);
    // Has to be queued before Escape is pressed, because the key press itself raises the question.
    messages.queueAnswer(GetParam().answer);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_EQ(messages.requests()[0].title, QStringLiteral("询问"));
    EXPECT_EQ(messages.requests()[0].text, QString::fromUtf8(GetParam().question));
    EXPECT_EQ(dialog->isVisible(), !GetParam().closes);
    EXPECT_EQ(dialog->ExitRequested, GetParam().exits);
    EXPECT_FALSE(LoginSucceeded);
}

// Modes 1 and 3 ask the same question but end differently: Yes at start-up only closes the window,
// while Yes at the lock also requests the exit. No at the lock leaves the window up, so cancelling
// is no way around the password.
INSTANTIATE_TEST_SUITE_P(
    Modes, CancelLogin,
    ::testing::Values(
        CancelCase{"startup_yes", 1, "是否确定退出系统？", ui::MessageAnswer::Yes, true, false},
        CancelCase{"change_yes", 2, "是否确定取消更换操作员？", ui::MessageAnswer::Yes, true, false},
        CancelCase{"change_no", 2, "是否确定取消更换操作员？", ui::MessageAnswer::No, false, false},
        CancelCase{"lock_yes_ends_the_program", 3, "是否确定退出系统？", ui::MessageAnswer::Yes, true, true},
        CancelCase{"lock_no_stays_locked", 3, "是否确定退出系统？", ui::MessageAnswer::No, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginDialog, LockAsksOnlyTheCurrentOperatorsPassword) {
    AddStaff({QStringLiteral("甲"), QStringLiteral("pw")});
    AddStaff({QStringLiteral("乙"), QStringLiteral("other")});
    // Set before the dialog is shown, since the lock fills its disabled name box from this value.
    CurrentOperatorName = QStringLiteral("甲");
    auto dialog = ShowDialog(3);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("离开锁定"));
    EXPECT_EQ(dialog->LB_Title->text(), QStringLiteral("离开锁定"));
    EXPECT_EQ(dialog->Box_LoginUser->text(), QStringLiteral("甲"));
    EXPECT_FALSE(dialog->Box_LoginUser->isEnabled());
    EXPECT_FALSE(dialog->CheckBox1->isEnabled());
    EXPECT_EQ(dialog->focusWidget(), dialog->MaskEdit1);
    // This name and password belong together, yet they are refused: the lock checks against the
    // current operator 甲, whatever name the box is given.
    LogIn(*dialog, QStringLiteral("乙"), QStringLiteral("other"));
    EXPECT_EQ(messages.texts(), QStringList{WrongLogin});
    // The same foreign name with 甲's password unlocks, and the operator is still 甲 afterwards.
    LogIn(*dialog, QStringLiteral("乙"), QStringLiteral("pw"));
    EXPECT_TRUE(LoginSucceeded);
    EXPECT_EQ(CurrentOperatorName, QStringLiteral("甲"));
}

} // namespace

namespace {

TEST_F(LoginDialog, StartUpHashesPlainPasswordsOnceAndUpgradesTheSchema) {
    const qint64 id =
        AddStaff({QStringLiteral("甲"), QStringLiteral("old pw"), true, false, false, {}, 0, true});
    // Sets the data back to version 4, so that the script stored below with version 5 is still
    // due.
    data()->execute("update xt_accountset set cfgvalues='4' where typeflag=1 and cfgkey='dbver'");
    ConnectionPool->open(UpdateCfgPoolName)
        ->execute("insert into detaildb(recid,content,flag,versionno) values(1,'create table v5_new(id "
                  "integer)',1,5)");
    // Mode 2 comes first to show that changing the operator leaves the stored plain password
    // alone.
    auto change = ShowDialog(2);
    EXPECT_EQ(StoredPassword(id).toString(), QStringLiteral("old pw")) << "only the start-up upgrades";
    change->close();

    auto dialog = ShowDialog(1);
    const QString stored = StoredPassword(id).toString();
    EXPECT_TRUE(IsPasswordHash(stored)) << stored.toStdString();
    EXPECT_TRUE(VerifyPassword(stored, QStringLiteral("old pw")));
    EXPECT_EQ(
        data()->scalar("select cfgvalues from xt_accountset where typeflag=1 and cfgkey='dbver'").toString(),
        QStringLiteral("5"));
    LogIn(*dialog, QStringLiteral("甲"), QStringLiteral("old pw"));
    EXPECT_TRUE(LoginSucceeded);
    // A second start-up meets the stored hash. Hashing it again would lock the operator out, as
    // "old pw" would no longer match.
    ShowDialog(1)->close();
    EXPECT_EQ(StoredPassword(id).toString(), stored) << "a hash is not hashed again";
}

} // namespace
