/*
 * Makes real backups against mail and FTP servers run for the test, then checks what pruning
 * removes here and on the server. The copy tests fill the targets in dm and the passwords in the
 * backup secret store, call BackupData() or one of the two copy functions, and read the outcome
 * from the returned text, the received mails, the server's folder and the ErrorLog folder. The
 * pruning tests write rows to the backup log before anything else, because those rows decide which
 * archives expire. An empty returned string means success throughout, except that a manual backup
 * (mode 3) answers with a text for the user.
 */
#include "admin/BackupCopies.h"
#include "admin/BackupFixture.h"
#include "admin/BackupWriter.h"
#include "admin/ReplacedDataCopies.h"
#include "admin/RestoreApply.h"
#include "core/MailHeader.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/FtpClient.h"
#include "shell/SecretStore.h"
#include "support/MailParts.h"
#include "support/PythonServers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

namespace {

using kvxtest::FtpTestServer;
using kvxtest::ServerTls;
using kvxtest::SmtpTestServer;

// The mailbox of the copies: STARTTLS and a login, as the copies need.
struct MailServer : SmtpTestServer {
    // This login has to stay equal to the user name and password that useMail() enters, or the
    // server refuses the copies.
    MailServer()
        : SmtpTestServer(ServerTls::Offered, QStringLiteral("shop@example.com"), QStringLiteral("code-1")) {}
};

// A fixed time makes the archive's name predictable: 18:30:05 on 29 August 2023 becomes the
// 20230829183005 in archive().
const QDateTime BackupTime(QDate(2023, 8, 29), QTime(18, 30, 5));

class BackupCopiesTest : public BackupFixture {
protected:
    // The company name is a global that the greeting of the mail and of the test file uses. The
    // test servers show a certificate of their own, so without TrustedCertificates each TLS
    // connection to them would be refused.
    BackupCopiesTest() {
        CompanyName = QStringLiteral("华东五金商行");
        dm->TrustedCertificates = kvxtest::TestCertificateFile();
    }
    // The secret store and CompanyName outlive the fixture, so both are emptied here to keep one
    // test's values out of the next. An empty password counts as none.
    ~BackupCopiesTest() override {
        BackupSecretStore().write(MailPasswordKey, {});
        BackupSecretStore().write(FtpPasswordKey, {});
        CompanyName.clear();
    }
    // Needs a running server, since the port is read from it. The password goes to the secret
    // store, where the copies of a backup look for it, and not to dm->E_password.
    void useMail(const SmtpTestServer& server) {
        dm->E_flag = 1;
        dm->E_host = QStringLiteral("127.0.0.1");
        dm->E_port = server.port();
        dm->E_username = QStringLiteral("shop@example.com");
        dm->E_rcvname = QStringLiteral("boss@example.com;clerk@example.com");
        BackupSecretStore().write(MailPasswordKey, QStringLiteral("code-1"));
    }
    // The folder is made on the server's disk beforehand, because an upload into a missing folder
    // fails, as the test of the failed copies shows.
    void useFtp(const FtpTestServer& server) {
        dm->F_flag = 1;
        dm->F_host = QStringLiteral("127.0.0.1");
        dm->F_port = server.port();
        dm->F_username = QStringLiteral("backup");
        dm->F_folder = QStringLiteral("/shop");
        QDir().mkpath(server.root() + QStringLiteral("/shop"));
        BackupSecretStore().write(FtpPasswordKey, QStringLiteral("secret"));
    }
    // Only names the file and does not create it. The operator in it is the one the fixture's
    // constructor sets and the digits are BackupTime, so a change to either has to be made here
    // too.
    QString archive() const { return file("自动备份数据/9.1_管理员_退出备份_20230829183005.zip"); }
};

// Mode 0 with an empty target is the exit backup, which picks its own name in the automatic backup
// folder. The bytes on disk are then the measure for both the attachment and the uploaded file.
TEST_F(BackupCopiesTest, AnExitBackupArrivesByMailAndByFtpIntact) {
    MailServer smtp;
    FtpTestServer ftp;
    ASSERT_TRUE(smtp.ready() && ftp.ready());
    useMail(smtp);
    useFtp(ftp);
    ASSERT_EQ(BackupData(*dm, 0, BackupTime, {}), QString());
    const QByteArray bytes = readFile(archive());
    // readFile() also gives empty bytes for a file it cannot open, so without this check a missing
    // archive could equal a missing upload.
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(dm->LastBackupFile, archive());
    EXPECT_EQ(dm->LastBackupAttachmentName, QStringLiteral("9.1.zip"));

    const QList<QByteArray> mails = smtp.messages();
    ASSERT_EQ(mails.size(), 1);
    const QByteArray headers = MailHeaderBlock(mails[0]);
    // The subject carries the day of sending and not BackupTime, so the expected text is built
    // from today's date.
    EXPECT_TRUE(headers.contains(
        ("Subject: " + EncodeMailHeader("Tolvane数据备份_9.1_" + QDate::currentDate().toString(Qt::ISODate)))
            .toUtf8()));
    const QList<MailPart> parts = MailParts(mails[0]);
    ASSERT_EQ(parts.size(), 2);
    const QString body = QString::fromUtf8(parts[0].body);
    EXPECT_TRUE(body.startsWith(QStringLiteral("华东五金商行，您好：\r\n以下是备份文件说明。\r\n") +
                                QString(140, '-')));
    EXPECT_TRUE(body.contains(QStringLiteral("备份名称：9.1_管理员_退出备份_20230829183005.zip")));
    EXPECT_TRUE(body.contains(QStringLiteral("附件名称：9.1.zip")));
    EXPECT_TRUE(parts[1].headers.contains("=?UTF-8?B?OS4xLnppcA==?="));
    EXPECT_EQ(parts[1].body, bytes);

    EXPECT_EQ(readFile(ftp.root() + QStringLiteral("/shop/9.1_管理员_退出备份_20230829183005.zip")), bytes);
}

TEST_F(BackupCopiesTest, TheTestsSendATestMailAndATestFileWithoutAttachment) {
    MailServer smtp;
    FtpTestServer ftp;
    ASSERT_TRUE(smtp.ready() && ftp.ready());
    useMail(smtp);
    useFtp(ftp);
    // The passwords now stand in dm's fields and in the store with equal values, so the login
    // works whichever of the two the test mode reads.
    dm->E_password = QStringLiteral("code-1");
    dm->F_password = QStringLiteral("secret");
    EXPECT_EQ(MailBackup(*dm, CopyTestMode), QString());
    EXPECT_EQ(FtpBackup(*dm, CopyTestMode), QString());
    const QList<QByteArray> mails = smtp.messages();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(MailHeaderBlock(mails[0]).contains(
        ("Subject: " + EncodeMailHeader("Tolvane数据备份_验证邮件")).toUtf8()));
    const QList<MailPart> parts = MailParts(mails[0]);
    // A single part means body only: the test mail carries no attachment, unlike the two parts of
    // a backup's mail.
    ASSERT_EQ(parts.size(), 1);
    EXPECT_TRUE(
        QString::fromUtf8(parts[0].body).contains(QStringLiteral("这是一封来自Tolvane软件数据备份测试")));
    const QString text =
        QString::fromUtf8(readFile(ftp.root() + QStringLiteral("/shop/Tolvane数据备份_验证文件.txt")));
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("华东五金商行，您好：\r\n这是一份来自Tolvane软件数据备份测试")));
}

TEST_F(BackupCopiesTest, FailedCopiesAreReportedAndLoggedButDoNotFailTheBackup) {
    MailServer smtp;
    FtpTestServer ftp;
    ASSERT_TRUE(smtp.ready() && ftp.ready());
    useMail(smtp);
    useFtp(ftp);
    // Kept as a variable to the end of the test, because the manual backup further down still
    // needs the port to refuse connections.
    const kvxtest::RefusingTcpPort refusing;
    dm->E_port = refusing.port(); // nobody listens
    dm->F_folder = QStringLiteral("/no/such/folder");
    // The exit backup reports success although both copies fail: the local archive and its log row
    // are what count, and the failures go to the error log.
    ASSERT_EQ(BackupData(*dm, 0, BackupTime, {}), QString());
    EXPECT_EQ(logRows().size(), 1);
    const QString ftpResult = FtpBackup(*dm, CopyTestMode);
    EXPECT_TRUE(ftpResult.startsWith(QStringLiteral("验证失败！详细信息："))) << ftpResult.toStdString();
    EXPECT_FALSE(ftpResult.contains(QStringLiteral("secret")));
    const QString mailResult = MailBackup(*dm, CopyTestMode);
    EXPECT_TRUE(mailResult.startsWith(QStringLiteral("验证失败！详细信息："))) << mailResult.toStdString();
    const QStringList logs = QDir(file("ErrorLog")).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    const QByteArray log = readFile(file("ErrorLog/" + logs[0]));
    // The error log holds UTF-16, two bytes to a character unit, hence the halved size.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(log.constData()), log.size() / 2);
    EXPECT_TRUE(text.contains("[E_10000]"));
    EXPECT_TRUE(text.contains("[E_10001]"));
    EXPECT_FALSE(text.contains("secret"));
    EXPECT_FALSE(text.contains("code-1"));
    // The manual backup says each failed copy after "备份成功！", in Chinese with the server's reply behind
    // it.
    const QString said = BackupData(*dm, 3, BackupTime, file(QStringLiteral("手动备份.zip")));
    // One line for the backup itself and one for each failed copy, mail before FTP.
    const QStringList lines = said.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << said.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("备份成功！"));
    EXPECT_EQ(
        lines[1],
        QStringLiteral("备份的邮件副本发送失败：无法连接服务器：请检查服务器名称、端口号、网络连接和防火墙"));
    // Only the beginning is compared, up to the reply code 550, because the words after it are the
    // server's own.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral(
        "备份的FTP副本发送失败：服务器上没有这个存放目录，或没有进入它的权限（服务器回答：550 ")))
        << lines[2].toStdString();
}

// Both servers would accept the right login but offer no TLS. The copies must stop before logging
// in, which shows in an empty mailbox, an empty folder and the same text from both copy functions.
TEST_F(BackupCopiesTest, ServersWithoutTlsGetNeitherThePasswordsNorTheArchive) {
    SmtpTestServer smtp(ServerTls::None, QStringLiteral("shop@example.com"), QStringLiteral("code-1"));
    FtpTestServer ftp(ServerTls::None);
    ASSERT_TRUE(smtp.ready() && ftp.ready());
    useMail(smtp);
    useFtp(ftp);
    ASSERT_EQ(BackupData(*dm, 0, BackupTime, {}), QString());
    EXPECT_TRUE(smtp.messages(1, 300).isEmpty());
    EXPECT_TRUE(QDir(ftp.root() + QStringLiteral("/shop")).isEmpty());
    const QString expected = QStringLiteral("验证失败！详细信息：") + net::noTlsText();
    EXPECT_EQ(MailBackup(*dm, CopyTestMode), expected);
    EXPECT_EQ(FtpBackup(*dm, CopyTestMode), expected);
}

TEST_F(BackupCopiesTest, ServersWithUntrustedCertificatesAreRefusedInChineseWithTheLibraryTextLogged) {
    MailServer smtp;
    FtpTestServer ftp;
    ASSERT_TRUE(smtp.ready() && ftp.ready());
    useMail(smtp);
    useFtp(ftp);
    dm->TrustedCertificates.clear(); // the system's certificates do not know the test servers' own
    const QString expected = QStringLiteral("验证失败！详细信息：") + net::untrustedCertificateText();
    // The exact comparison also shows that the user gets our text alone; the library's wording
    // must not be appended to it.
    EXPECT_EQ(MailBackup(*dm, CopyTestMode), expected);
    EXPECT_EQ(FtpBackup(*dm, CopyTestMode), expected);
    EXPECT_TRUE(smtp.messages(1, 300).isEmpty());
    EXPECT_TRUE(QDir(ftp.root() + QStringLiteral("/shop")).isEmpty());
    const QStringList logs = QDir(file("ErrorLog")).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    const QByteArray log = readFile(file("ErrorLog/" + logs[0]));
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(log.constData()), log.size() / 2);
    // Each line: our text, then the library's in brackets.
    EXPECT_EQ(text.count(net::untrustedCertificateText() + QStringLiteral("（")), 2) << text.toStdString();
    // This word comes from the library's message, so it proves that the technical cause reached
    // the log although the returned texts leave it out.
    EXPECT_TRUE(text.contains(QStringLiteral("certificate"))) << text.toStdString();
}

// With no recipient the mail copy counts as not set up, even though its flag is on and its
// password is there: nothing is sent and nothing is logged. A missing password is treated
// differently and does get logged.
TEST_F(BackupCopiesTest, AMailTargetWithAnEmptyRecipientSendsNothing) {
    MailServer smtp;
    ASSERT_TRUE(smtp.ready());
    useMail(smtp);
    dm->E_rcvname.clear();
    ASSERT_EQ(BackupData(*dm, 0, BackupTime, {}), QString());
    EXPECT_TRUE(smtp.messages(1, 300).isEmpty());
    EXPECT_FALSE(QDir(file("ErrorLog")).exists());
}

// A keyring that is there but locked: it refuses every write and holds nothing that can be read.
KeyringAccess LockedKeyring() {
    // Reading answers NotFound for every key, so a password that still reaches a server can only
    // come from what the store kept in memory after the refused write.
    return {
        [](const QString&) {
            return secrets::Result{secrets::Status::NotFound, {}, {}};
        },
        [](const QString&, const QString&) {
            return secrets::Result{secrets::Status::Unavailable, {}, QStringLiteral("the keyring is locked")};
        }};
}

// Joins the text of all files in the folder. A folder that does not exist gives an empty string,
// and a file that cannot be opened is skipped.
QString errorLogText(const QString& folder) {
    QString text;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile f(folder + QLatin1Char('/') + name);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray log = f.readAll();
            text += QString::fromUtf16(reinterpret_cast<const char16_t*>(log.constData()), log.size() / 2);
        }
    }
    return text;
}

// The passwords saved while the keyring is locked stay for the run, and the manual and the exit backup
// send their copies with them.
TEST_F(BackupCopiesTest, WithALockedKeyringTheCopiesGoWithThePasswordsKeptForTheRun) {
    const std::unique_ptr<SecretStore> locked = MakeKeyringSecretStore(LockedKeyring());
    // Has to come before useMail() and useFtp(), which write their passwords to whichever store is
    // set at that moment.
    SetBackupSecretStore(locked.get());
    // Declared after the store, so it runs before the store is destroyed and no dangling pointer
    // stays behind. The fixture's destructor then clears the default store again.
    const auto back = qScopeGuard([] { SetBackupSecretStore(nullptr); });
    MailServer smtp;
    FtpTestServer ftp;
    ASSERT_TRUE(smtp.ready() && ftp.ready());
    useMail(smtp);
    useFtp(ftp);
    EXPECT_FALSE(BackupSecretStore().persistent());
    const QString target = file(QStringLiteral("手动备份.zip"));
    // The exact text matters: a copy that failed or was left out would add a line after it.
    EXPECT_EQ(BackupData(*dm, 3, BackupTime, target), QStringLiteral("备份成功！"));
    EXPECT_EQ(smtp.messages().size(), 1);
    EXPECT_EQ(readFile(ftp.root() + QStringLiteral("/shop/手动备份.zip")), readFile(target));
    ASSERT_EQ(BackupData(*dm, 0, BackupTime, {}), QString());
    // The server keeps the mail of the manual backup, so the exit backup brings the total to two.
    EXPECT_EQ(smtp.messages(2).size(), 2);
    EXPECT_EQ(readFile(ftp.root() + QStringLiteral("/shop/9.1_管理员_退出备份_20230829183005.zip")),
              readFile(archive()));
    EXPECT_FALSE(QDir(file("ErrorLog")).exists());
}

// A copy switched on whose password is not there is not sent: it is logged, and the manual backup says so.
TEST_F(BackupCopiesTest, ACopyWithoutItsPasswordIsLoggedAndTheManualBackupSaysSo) {
    MailServer smtp;
    FtpTestServer ftp;
    ASSERT_TRUE(smtp.ready() && ftp.ready());
    useMail(smtp);
    useFtp(ftp);
    // Emptied after useMail() and useFtp() have filled them, so the flags stay on and only the
    // passwords are missing.
    BackupSecretStore().write(MailPasswordKey, {});
    BackupSecretStore().write(FtpPasswordKey, {});
    const QString text = BackupData(*dm, 3, BackupTime, file(QStringLiteral("手动备份.zip")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("备份成功！\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("邮件副本未发送"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("FTP副本未发送"))) << text.toStdString();
    ASSERT_EQ(BackupData(*dm, 0, BackupTime, {}), QString());
    EXPECT_TRUE(smtp.messages(1, 300).isEmpty());
    EXPECT_TRUE(QDir(ftp.root() + QStringLiteral("/shop")).isEmpty());
    const QString log = errorLogText(file("ErrorLog"));
    // Two backups ran, one manual and one on exit, and each logs one line per unsent copy, which
    // makes two of each code.
    EXPECT_EQ(log.count(QStringLiteral("[E_10000]")), 2) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("[E_10001]")), 2) << log.toStdString();
}

TEST_F(BackupCopiesTest, OnlyTheExpiredArchivesThisInstallationLoggedGoFromTheServer) {
    FtpTestServer ftp;
    ASSERT_TRUE(ftp.ready());
    useFtp(ftp);
    dm->B_retentiondays = 30;
    const QDateTime now = QDateTime::currentDateTime();
    const QString shop = ftp.root() + QStringLiteral("/shop/");
    // A backup 60 days ago, then two a day for the last 40 days, logged: those of 31 days and older expire.
    QStringList expired, stay;
    const QString old = QDate::currentDate().addDays(-60).toString(QStringLiteral("yyyyMMdd")) + "083000";
    const QString loggedOld = "9.1_管理员_退出备份_" + old + ".zip";
    addLogRow(QStringLiteral("退出备份"), now.addDays(-60), file("自动备份数据/" + loggedOld));
    // Days run downwards and hours upwards, so the rows get their keys in the order of the backup
    // times.
    for (int days = 40; days >= 1; --days)
        for (int hour : {9, 18}) {
            const QDateTime when(now.date().addDays(-days), QTime(hour, 0));
            const QString name = BackupBaseName(0, when) + ".zip";
            addLogRow(QStringLiteral("退出备份"), when, file("自动备份数据/" + name));
            (days > 30 ? expired : stay) << name;
            // Two exits in one second: the second archive is named with "(2)".
            if (hour == 9 && (days == 35 || days == 5)) {
                const QString second = BackupBaseName(0, when) + "(2).zip";
                addLogRow(QStringLiteral("退出备份"), when, file("自动备份数据/" + second));
                (days > 30 ? expired : stay) << second;
            }
        }
    // The name of an unfinished upload, derived from the oldest archive of the loop (day 40, nine
    // o'clock). The log never holds this name, yet the file has to go along with the archive it
    // belongs to.
    const QString oldPartial = net::partialUploadName(expired.first());
    // Another installation's archives, names that only look like one, and names a server gives with a
    // backslash or blanks: none of them was logged here.
    stay << "9.1_张三_手动备份_" + old + ".zip"
         << "8.0_管理员_退出备份_" + old + ".zip"
         << "账本_" + old + ".zip" << loggedOld + ".bak"
         << " " + loggedOld << loggedOld + " "
         << "x\\" + loggedOld << "9.1_管理员_退出备份_" + old + ".ZIP";
    // That makes 23 files to go: 20 from days 31 to 40, the second archive of day 35, the one of
    // 60 days ago and the partial upload. Staying are 69: 60 from days 30 to 1, the second archive
    // of day 5 and the eight names above.
    expired << loggedOld << oldPartial;
    for (const QString& name : expired + stay)
        writeFile(shop + name, "zip");
    // The backup prunes the server by itself after its upload; no separate call is needed.
    ASSERT_EQ(BackupData(*dm, 0, now, {}), QString());
    QStringList expected = stay;
    expected << BackupBaseName(0, now) + ".zip";
    // The lists are compared element by element, so this order has to match the QDir::Name order
    // of the listing below.
    expected.sort();
    QStringList left;
    // The folder is polled for up to five seconds instead of being read once. The last listing
    // stays in left, so a failure shows what was really there.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            left = QDir(shop).entryList(QDir::Files, QDir::Name);
            return left == expected;
        },
        5000))
        << left.join(u' ').toStdString();
}

TEST_F(BackupCopiesTest, AServerListingCutAtItsBoundIsLoggedAndTheShopsFilesStay) {
    FtpTestServer ftp;
    ASSERT_TRUE(ftp.ready());
    useFtp(ftp);
    dm->B_retentiondays = 30;
    const QDateTime now = QDateTime::currentDateTime();
    // Days 31 to 40 are past the retention, so the pruning has a reason to ask the server for its
    // file list.
    for (int days = 40; days >= 1; --days)
        addLogRow(QStringLiteral("退出备份"), now.addDays(-days),
                  file("自动备份数据/" + BackupBaseName(0, now.addDays(-days)) + ".zip"));
    // More than a megabyte of names of the shop's own files.
    const QString shop = ftp.root() + QStringLiteral("/shop/");
    // Each name takes 106 bytes in UTF-8: 15 for the five Chinese characters, 7 for the number and
    // its underscores, 80 for the padding and 4 for the extension. Times 12000 that is 1,272,000
    // bytes, above the 1,048,576 of a megabyte.
    for (int i = 0; i < 12000; ++i)
        writeFile(shop + QStringLiteral("单据扫描件_%1_").arg(i, 5, 10, QLatin1Char('0')) +
                      QString(80, u'x') + ".jpg",
                  {});
    ASSERT_EQ(BackupData(*dm, 0, now, {}), QString());
    const QString log = errorLogText(file("ErrorLog"));
    EXPECT_TRUE(log.contains(QStringLiteral("ftp服务器上的文件列表超过1 MB"))) << log.toStdString();
    // The 12000 files of the shop and the new archive: a cut listing neither stops the upload nor
    // deletes anything.
    EXPECT_EQ(QDir(shop).entryList(QDir::Files).size(), 12001);
    EXPECT_TRUE(QFile::exists(shop + BackupBaseName(0, now) + ".zip"));
}

// Works on the log and the local folder alone, mostly by calling PruneBackups() directly, so no
// server is needed.
class PruneBackupsTest : public BackupFixture {
protected:
    // Creates the file, unlike the function of the same name in BackupCopiesTest. The content is
    // no real archive, since pruning goes by the log and the path.
    QString archive(const QString& name) {
        const QString path = file("自动备份数据/" + name);
        writeFile(path, "zip");
        return path;
    }
};

// Checks the border of the retention, where day 31 goes and day 30 stays, together with the files
// an expired row must not take along.
TEST_F(PruneBackupsTest, BackupsOlderThanTheRetentionGoWithTheirFilesAndTheNewerStay) {
    const QDateTime now = QDateTime::currentDateTime();
    const QString old31 = archive("31.zip"), kept30 = archive("30.zip"), shared = archive("shared.zip");
    const QString outside = file("Print/outside.zip");
    writeFile(outside, "not a backup folder");
    const QString notZip = file("自动备份数据/notes.txt");
    writeFile(notZip, "text");
    // In the order they were made, as their keys are; a backup every day, two on most.
    for (int days = 40; days >= 32; --days)
        addLogRow("退出备份", now.addDays(-days), file("自动备份数据/removed-by-hand.zip"));
    // The next three rows expire, but their files stay: one lies outside the backup folder, one is
    // not a .zip, and the shared one is named again by a newer row.
    addLogRow("退出备份", now.addDays(-32), outside);
    addLogRow("退出备份", now.addDays(-32), notZip);
    addLogRow("手动备份", now.addDays(-32), shared);
    addLogRow("退出备份", now.addDays(-31), old31);
    addLogRow("退出备份", now.addDays(-30), kept30);
    const QString daily = archive("daily.zip");
    // Two rows a day show that days are counted and not rows: 57 rows follow the one of day 30,
    // which still has to stay.
    for (int days = 29; days >= 2; --days)
        for (int twice = 0; twice < 2; ++twice)
            addLogRow("退出备份", now.addDays(-days), daily);
    addLogRow("手动备份", now.addDays(-1), shared);
    dm->B_retentiondays = 30;
    PruneBackups(*dm);
    EXPECT_FALSE(QFile::exists(old31));
    EXPECT_TRUE(QFile::exists(kept30));
    EXPECT_TRUE(QFile::exists(shared));
    EXPECT_TRUE(QFile::exists(daily));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(notZip));
    const QStringList rows = logRows();
    // Left are the row of day 30, the 56 of days 29 to 2 (28 days, two each) and the shared one of
    // yesterday. The 13 older rows are gone.
    ASSERT_EQ(rows.size(), 2 + 56);
    EXPECT_TRUE(rows.first().contains(kept30));
    EXPECT_TRUE(rows.last().contains(shared));
}

// The copy a restore kept goes by the backup days counted after it, never by the date in its name, and only
// when the program recorded it: a shop's file named like one stays, whatever its name's date.
TEST_F(PruneBackupsTest, OnlyTheRecordedCopiesOfReplacedDataFilesArePrunedAndNeverByTheirNamesDate) {
    const QDateTime now = QDateTime::currentDateTime();
    const QString recorded = ReplacedDataCopyPath(now.addDays(-400));
    writeFile(recorded, "data");
    ASSERT_EQ(LogReplacedDataCopy(recorded), QString());
    // The first copy exists by now, so the same time has to give another name; otherwise a second
    // restore would overwrite the data kept by the first.
    const QString second = ReplacedDataCopyPath(now.addDays(-400));
    ASSERT_TRUE(second.endsWith("(2)_data.bak")) << second.toStdString();
    const QString shops = file("自动备份数据/9.1_管理员_恢复前_20000101000000_data.bak");
    writeFile(shops, "a file of the shop's own");
    const QString elsewhere = file("Print/" + QFileInfo(recorded).fileName());
    writeFile(elsewhere, "data");
    // The smallest retention that prunes at all, so a copy judged by the date in its name, 400
    // days back, would go at once.
    dm->B_retentiondays = 1;
    for (int exit = 0; exit < 3; ++exit)
        PruneBackups(*dm);
    // No backup day has passed since the restore: all stay.
    EXPECT_TRUE(QFile::exists(recorded));
    EXPECT_TRUE(QFile::exists(shops));
    EXPECT_TRUE(QFile::exists(elsewhere));
}

// Zero and negative values switch pruning off altogether: neither the file nor its log row goes,
// however old they are.
TEST_F(PruneBackupsTest, ARetentionOfZeroOrBelowKeepsEverything) {
    const QString old = archive("old.zip");
    addLogRow("退出备份", QDateTime::currentDateTime().addDays(-400), old);
    for (int days : {0, -5}) {
        dm->B_retentiondays = days;
        PruneBackups(*dm);
        EXPECT_TRUE(QFile::exists(old)) << days;
        EXPECT_EQ(logRows().size(), 1) << days;
    }
}

TEST_F(PruneBackupsTest, APruningAfterABackupKeepsTheNewestArchive) {
    dm->B_retentiondays = 30;
    const QString old = archive("old.zip"), recent = archive("recent.zip");
    for (int days = 45; days >= 1; --days)
        addLogRow("退出备份", QDateTime::currentDateTime().addDays(-days), days > 30 ? old : recent);
    ASSERT_EQ(BackupData(*dm, 0, QDateTime::currentDateTime(), {}), QString());
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(recent));
    // The 30 rows of days 30 to 1 and the one of the new backup; the 15 older rows went with
    // old.zip.
    ASSERT_EQ(logRows().size(), 31);
    EXPECT_TRUE(QFile::exists(logRows().last().split('|')[2]));
}

} // namespace
