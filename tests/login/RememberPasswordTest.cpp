#include "LoginFixture.h"

#include "core/AppGlobals.h"
#include "platform/secrets/Keyring.h"
#include "shell/PlainPasswords.h"
#include "shell/RememberedLogin.h"
#include "shell/SecretStore.h"
#include "support/SessionChild.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

// "记住密码" on a real keyring, each test in a session with a gnome-keyring of its own; the NoKeyring cases
// in a session where no bus answers. Where the program does not run in the session a test needs, the test
// runs in a child process that does.

namespace {

const QString Secret = QStringLiteral("Bx#7-碧水长流");

class RememberPassword : public LoginFixture {
protected:
    virtual kvxtest::Session session() const { return kvxtest::Session::PrivateKeyring; }
    void SetUp() override {
        m_elsewhere = kvxtest::RanInChildSession(session());
        if (!m_elsewhere)
            LoginFixture::SetUp();
    }
    void TearDown() override {
        if (!m_elsewhere)
            LoginFixture::TearDown();
    }
    // True when the test ran in a child process: it ends here.
    bool RanElsewhere() const { return m_elsewhere; }

    QStringList RememberedRows() {
        QStringList rows;
        db::Statement st = data()->prepare("select name,pwd from xt_userloginpwd order by userloginpwdid");
        while (st.step())
            rows << st.text(0) + "|" + st.text(1);
        return rows;
    }

private:
    bool m_elsewhere = false;
};

TEST_F(RememberPassword, RememberedPasswordComesBackFromTheKeyringAndIsNowhereInTheFolder) {
    if (RanElsewhere())
        return;
    AddStaff({QStringLiteral("王小明"), Secret});
    {
        auto dialog = ShowDialog(1);
        LogIn(*dialog, QStringLiteral("王小明"), Secret, true);
        ASSERT_TRUE(LoginSucceeded) << messages.lastText().toStdString();
    }
    EXPECT_EQ(RememberedRows(), QStringList{QStringLiteral("王小明|")});
    auto dialog = ShowDialog(2);
    EXPECT_EQ(dialog->Box_LoginUser->text(), QStringLiteral("王小明"));
    EXPECT_EQ(dialog->MaskEdit1->text(), Secret);
    EXPECT_TRUE(dialog->CheckBox1->isChecked());
    EXPECT_EQ(dialog->focusWidget(), dialog->BitBtn1);
    // A wrong try writes its password nowhere either.
    LogIn(*dialog, QStringLiteral("王小明"), Secret + QStringLiteral("x"), true);
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("操作员或密码有误，请重新输入！")));
    dialog->close();
    // A login whose remembered name cannot be written logs the failure, without the password.
    data()->exec("alter table xt_userloginpwd rename to xt_userloginpwd_gone");
    LogIn(*ShowDialog(2), QStringLiteral("王小明"), Secret, true);
    EXPECT_TRUE(LoginSucceeded);
    ASSERT_FALSE(QDir(folder.file("ErrorLog")).isEmpty());
    pool.manager().setActive(false); // every connection closed: the journal is in the file
    EXPECT_FALSE(FolderHolds(Secret));
    EXPECT_FALSE(FolderHolds(Secret + QStringLiteral("x")));
    EXPECT_TRUE(messages.texts().filter(Secret).isEmpty());
}

TEST_F(RememberPassword, UntickedBoxForgetsNameAndPassword) {
    if (RanElsewhere())
        return;
    AddStaff({QStringLiteral("甲"), Secret});
    {
        auto dialog = ShowDialog(2);
        LogIn(*dialog, QStringLiteral("甲"), Secret, true);
    }
    {
        auto dialog = ShowDialog(2);
        ASSERT_TRUE(dialog->CheckBox1->isChecked());
        LogIn(*dialog, QStringLiteral("甲"), Secret, false);
        ASSERT_TRUE(LoginSucceeded);
    }
    EXPECT_EQ(RememberedRows(), QStringList{QStringLiteral("|")});
    auto dialog = ShowDialog(2);
    EXPECT_EQ(dialog->Box_LoginUser->text(), QString());
    EXPECT_EQ(dialog->MaskEdit1->text(), QString());
    EXPECT_FALSE(dialog->CheckBox1->isChecked());
    EXPECT_EQ(dialog->focusWidget(), dialog->Box_LoginUser);
    EXPECT_EQ(secrets::readSecret("KVX91Clt", "login:" + AppRoot + ":甲").status, secrets::Status::NotFound);
}

TEST_F(RememberPassword, AnotherOperatorReplacesTheRememberedOne) {
    if (RanElsewhere())
        return;
    AddStaff({QStringLiteral("甲"), QStringLiteral("one")});
    AddStaff({QStringLiteral("乙"), QStringLiteral("two")});
    LogIn(*ShowDialog(2), QStringLiteral("甲"), QStringLiteral("one"), true);
    LogIn(*ShowDialog(2), QStringLiteral("乙"), QStringLiteral("two"), true);
    auto dialog = ShowDialog(2);
    EXPECT_EQ(dialog->Box_LoginUser->text(), QStringLiteral("乙"));
    EXPECT_EQ(dialog->MaskEdit1->text(), QStringLiteral("two"));
    EXPECT_EQ(secrets::readSecret("KVX91Clt", "login:" + AppRoot + ":甲").status, secrets::Status::NotFound);
}

TEST_F(RememberPassword, LockNeitherReadsNorWritesTheRememberedLogin) {
    if (RanElsewhere())
        return;
    AddStaff({QStringLiteral("甲"), QStringLiteral("one")});
    AddStaff({QStringLiteral("乙"), QStringLiteral("two")});
    LogIn(*ShowDialog(2), QStringLiteral("乙"), QStringLiteral("two"), true);
    CurrentOperatorName = QStringLiteral("甲");
    auto lock = ShowDialog(3);
    EXPECT_EQ(lock->MaskEdit1->text(), QString());
    LogIn(*lock, QString(), QStringLiteral("one"));
    ASSERT_TRUE(LoginSucceeded);
    EXPECT_EQ(RememberedRows(), QStringList{QStringLiteral("乙|")});
}

TEST_F(RememberPassword, PlainTextRememberedByAnOldReleaseMovesIntoTheKeyringAtStart) {
    if (RanElsewhere())
        return;
    AddStaff({QStringLiteral("甲"), QStringLiteral("old secret")});
    data()->execute("update xt_userloginpwd set name=?,pwd=?",
                    {QStringLiteral("甲"), QStringLiteral("old secret")});
    auto dialog = ShowDialog(1);
    EXPECT_EQ(RememberedRows(), QStringList{QStringLiteral("甲|")});
    EXPECT_EQ(dialog->Box_LoginUser->text(), QStringLiteral("甲"));
    EXPECT_EQ(dialog->MaskEdit1->text(), QStringLiteral("old secret"));
    EXPECT_TRUE(dialog->CheckBox1->isChecked());
}

// A config.ini as an older release left it, with the passwords in clear.
const QByteArray OldConfig = "[Email_Cfg]\r\nE_host=smtp.example.cn\r\nE_password=mail-old\r\n"
                             "[Ftp_Cfg]\r\nF_host=ftp.example.cn\r\nF_password=ftp-old\r\n"
                             "[Email_Act]\r\nE_username=shop@example.cn\r\nE_password=act-old\r\n";

// The start-up with the desktop keyring as the store of the mail and FTP passwords, as the program has it.
class ConfigPasswords : public RememberPassword {
protected:
    void SetUp() override {
        RememberPassword::SetUp();
        if (RanElsewhere())
            return;
        SetBackupSecretStore(&KeyringSecretStore());
        QFile ini(folder.file("config.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(OldConfig);
    }
    void TearDown() override {
        if (RanElsewhere())
            return;
        for (const QString& key : {MailPasswordKey, FtpPasswordKey, MailActPasswordKey})
            BackupSecretStore().write(key, {});
        SetBackupSecretStore(nullptr);
        RememberPassword::TearDown();
    }
    QByteArray config() const {
        QFile ini(folder.file("config.ini"));
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }
    static constexpr const char* Remaining =
        "[Email_Cfg]\r\nE_host=smtp.example.cn\r\n[Ftp_Cfg]\r\n"
        "F_host=ftp.example.cn\r\n[Email_Act]\r\nE_username=shop@example.cn\r\n";
};

TEST_F(ConfigPasswords, PasswordsInConfigIniMoveIntoTheKeyringAtStartAndLeaveTheFile) {
    if (RanElsewhere())
        return;
    // A password the keyring got from a newer release stays: the file's is older.
    ASSERT_TRUE(secrets::writeSecret("KVX91Clt", FolderSecretKey(MailActPasswordKey, folder.path()),
                                     QStringLiteral("act-new"))
                    .ok());
    ShowDialog(1);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(config(), QByteArray(Remaining));
    for (const auto& [key, secret] :
         {std::pair{MailPasswordKey, "mail-old"}, std::pair{FtpPasswordKey, "ftp-old"},
          std::pair{MailActPasswordKey, "act-new"}}) {
        const secrets::Result stored = secrets::readSecret("KVX91Clt", FolderSecretKey(key, folder.path()));
        EXPECT_EQ(stored.status, secrets::Status::Ok) << key.toStdString();
        EXPECT_EQ(stored.secret, QString::fromLatin1(secret)) << key.toStdString();
    }
    EXPECT_EQ(BackupSecretStore().read(MailPasswordKey), QStringLiteral("mail-old"));
    pool.manager().setActive(false);
    for (const char* secret : {"mail-old", "ftp-old", "act-old"})
        EXPECT_FALSE(FolderHolds(QString::fromLatin1(secret))) << secret;
}

// Two program folders on one machine each keep their own FTP and mail passwords; the one entry an earlier
// version shared among them goes, once, to the first folder that has none of its own, and is gone then.
TEST_F(ConfigPasswords, EachProgramFolderKeepsItsOwnPasswordsAndTakesTheSharedOneOnce) {
    if (RanElsewhere())
        return;
    {
        QFile ini(folder.file("config.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Email_Cfg]\r\nE_password=mail-own\r\n");
    }
    for (const QString& key : {MailPasswordKey, FtpPasswordKey})
        ASSERT_TRUE(secrets::writeSecret("KVX91Clt", key, QStringLiteral("shared")).ok());
    EXPECT_EQ(MovePlainConfigPasswords(), QString());
    EXPECT_EQ(BackupSecretStore().read(MailPasswordKey), QStringLiteral("mail-own"));
    EXPECT_EQ(BackupSecretStore().read(FtpPasswordKey), QStringLiteral("shared"));
    EXPECT_EQ(secrets::readSecret("KVX91Clt", FtpPasswordKey).status, secrets::Status::NotFound);
    // The mail entry stays shared for a folder that has none of its own.
    EXPECT_EQ(secrets::readSecret("KVX91Clt", MailPasswordKey).secret, QStringLiteral("shared"));
    const QString first = AppRoot;
    QTemporaryDir second;
    AppRoot = second.path();
    const auto back = qScopeGuard([&] { AppRoot = first; });
    EXPECT_EQ(MovePlainConfigPasswords(), QString());
    EXPECT_EQ(BackupSecretStore().read(FtpPasswordKey), QString());
    EXPECT_EQ(BackupSecretStore().read(MailPasswordKey), QStringLiteral("shared"));
    ASSERT_EQ(BackupSecretStore().write(FtpPasswordKey, QStringLiteral("ftp-second")), QString());
    AppRoot = first;
    EXPECT_EQ(BackupSecretStore().read(FtpPasswordKey), QStringLiteral("shared"));
    AppRoot = second.path();
    EXPECT_EQ(BackupSecretStore().read(FtpPasswordKey), QStringLiteral("ftp-second"));
    for (const QString& key : {MailPasswordKey, FtpPasswordKey})
        BackupSecretStore().write(key, {});
}

class NoKeyringConfigPasswords : public ConfigPasswords {
protected:
    kvxtest::Session session() const override { return kvxtest::Session::NoBus; }
};

TEST_F(NoKeyringConfigPasswords, PasswordsInConfigIniLeaveTheFileAndLastOnlyForTheRun) {
    if (RanElsewhere())
        return;
    ShowDialog(1);
    EXPECT_EQ(messages.texts(),
              QStringList{
                  QStringLiteral("系统密钥环服务不可用，config.ini 中明文保存的邮箱和FTP密码已从文件中删除，"
                                 "最多只保留到本次退出，请在备份设置和对账单邮件中重新输入！")});
    EXPECT_EQ(config(), QByteArray(Remaining));
    EXPECT_EQ(BackupSecretStore().read(FtpPasswordKey), QStringLiteral("ftp-old"));
    pool.manager().setActive(false);
    for (const char* secret : {"mail-old", "ftp-old", "act-old"})
        EXPECT_FALSE(FolderHolds(QString::fromLatin1(secret))) << secret;
}

class NoKeyringLogin : public RememberPassword {
protected:
    kvxtest::Session session() const override { return kvxtest::Session::NoBus; }
};

TEST_F(NoKeyringLogin, SaysSoOnceAndRemembersNothing) {
    if (RanElsewhere())
        return;
    AddStaff({QStringLiteral("甲"), Secret});
    {
        auto dialog = ShowDialog(2);
        LogIn(*dialog, QStringLiteral("甲"), Secret, true);
        EXPECT_TRUE(LoginSucceeded);
    }
    EXPECT_EQ(messages.texts(), QStringList{KeyringMissingText()});
    EXPECT_EQ(RememberedRows(), QStringList{QStringLiteral("|")});
    LogIn(*ShowDialog(2), QStringLiteral("甲"), Secret, true);
    EXPECT_TRUE(LoginSucceeded);
    EXPECT_EQ(messages.texts().size(), 1) << "told once only";
    pool.manager().setActive(false);
    EXPECT_FALSE(FolderHolds(Secret));
}

TEST_F(NoKeyringLogin, PlainRememberedPasswordIsDroppedAtStart) {
    if (RanElsewhere())
        return;
    data()->execute("update xt_userloginpwd set name=?,pwd=?", {QStringLiteral("管理员"), Secret});
    auto dialog = ShowDialog(1);
    EXPECT_EQ(RememberedRows(), QStringList{QStringLiteral("|")});
    EXPECT_EQ(dialog->Box_LoginUser->text(), QString());
    pool.manager().setActive(false);
    EXPECT_FALSE(FolderHolds(Secret));
}

} // namespace
