/*
 * Runs the FTP client against servers started on the local machine and checks both what it reports
 * and what lies in the server's folder afterwards. A test starts a server, builds the login with
 * account(), hands the contents over as an open QBuffer, and compares the result's ok flag and
 * texts with the files found under server.root(). The server is a separate process that may finish
 * after the client, so files are awaited with a time limit before they are compared. The cases
 * cover complete uploads, refusals, missing or unaccepted TLS, a full disk, listing and deleting,
 * and transfers that crawl.
 */
#include "platform/net/FtpClient.h"
#include "support/LocalServers.h"
#include "support/PythonServers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using kvxtest::FtpTestServer;

// The login the test server accepts; another password can be passed to provoke a refusal. The
// certificate file lets the client accept the test server's own certificate.
net::ServerAccount account(const FtpTestServer& server, const QString& password = QStringLiteral("secret")) {
    return {QStringLiteral("127.0.0.1"),   server.port(), QStringLiteral("backup"), password, 5000, 5000,
            kvxtest::TestCertificateFile()};
}

// The fixed seed gives the same bytes in each run, so a failure can be repeated. The array starts
// uninitialised, which is fine because the loop writes each byte.
QByteArray randomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(11);
    for (char& b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

// A file that is missing or locked reads as empty, the same as an empty file, which lets the
// waiting loops simply try again.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The server is another process that may still be closing the file when the client hears the transfer end.
QByteArray arrivedFile(const QString& path, const QByteArray& expected) {
    (void)QTest::qWaitFor([&] { return readFile(path) == expected; }, 5000);
    // Read once more after the wait, so that on a timeout the caller compares, and prints, what
    // really arrived.
    return readFile(path);
}

TEST(FtpUpload, TheFileArrivesByteForByteUnderItsUtf8NameReplacingAnOlderOne) {
    FtpTestServer server;
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(QDir(server.root()).mkpath(QStringLiteral("备份/每日")));
    const QString remote = server.root() + QStringLiteral("/备份/每日/9.1_管理员_退出备份.zip");
    QFile old(remote);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The older file is 1000000 bytes and the new one 500004, so leftovers of the old one behind
    // the new contents would show up.
    old.write(QByteArray(1000000, 'x'));
    old.close();
    // Bytes that a text-mode transfer would change.
    QByteArray contents = randomBytes(500000);
    contents.prepend("\r\n\n\r");
    // The buffer reads straight from contents, which therefore has to stay alive and unchanged
    // until the upload returns.
    QBuffer data(&contents);
    data.open(QIODevice::ReadOnly);
    const net::TransferResult sent = net::uploadFile(account(server), QStringLiteral("备份/每日"),
                                                     QStringLiteral("9.1_管理员_退出备份.zip"), data);
    ASSERT_TRUE(sent.ok) << sent.error.toStdString();
    EXPECT_EQ(arrivedFile(remote, contents), contents);
}

TEST(FtpUpload, AFolderFromTheRootIsReachedThroughTheRoot) {
    FtpTestServer server;
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(QDir(server.root()).mkpath(QStringLiteral("shop")));
    QByteArray contents("backup");
    QBuffer data(&contents);
    data.open(QIODevice::ReadOnly);
    // Both slashes are deliberate: the folder is given from the root and with a trailing slash,
    // and must still lead to shop.
    ASSERT_TRUE(net::uploadFile(account(server), QStringLiteral("/shop/"), QStringLiteral("a.zip"), data).ok);
    EXPECT_EQ(arrivedFile(server.root() + QStringLiteral("/shop/a.zip"), contents), contents);
}

TEST(FtpUpload, FailuresComeBackWithAReasonThatNeverHoldsThePassword) {
    FtpTestServer server;
    ASSERT_TRUE(server.ready());
    // The cases fail at different points: at the login, on entering the folder, and on the file
    // name. FTP commands end at a line break, so the last name would put a DELE command of its own
    // on the connection if it were sent as it stands.
    struct Case {
        const char* name;
        QString password;
        QString folder;
        QString file;
    } cases[] = {
        {"wrong password", QStringLiteral("not-the-password"), QStringLiteral("/"), QStringLiteral("a.zip")},
        {"missing folder", QStringLiteral("secret"), QStringLiteral("no/such"), QStringLiteral("a.zip")},
        {"name with a folder", QStringLiteral("secret"), QStringLiteral("/"), QStringLiteral("../a.zip")},
        {"name with a line break", QStringLiteral("secret"), QStringLiteral("/"),
         QStringLiteral("a\r\nDELE b")},
    };
    for (const Case& c : cases) {
        QByteArray contents("x");
        QBuffer data(&contents);
        data.open(QIODevice::ReadOnly);
        const net::TransferResult sent = net::uploadFile(account(server, c.password), c.folder, c.file, data);
        EXPECT_FALSE(sent.ok) << c.name;
        EXPECT_FALSE(sent.error.isEmpty()) << c.name;
        // Checked against the password of the case, so a wrong password that was typed must not be
        // repeated in the message either.
        EXPECT_FALSE(sent.error.contains(c.password)) << c.name;
    }
    // The missing folder must not be created by the attempt.
    EXPECT_FALSE(QDir(server.root() + QStringLiteral("/no")).exists());
    EXPECT_TRUE(QDir(server.root()).isEmpty());
}

TEST(FtpUpload, ALoginToAServerWithoutTlsIsRefusedBeforeTheUserNameGoes) {
    // A server that refuses AUTH TLS and keeps what it hears.
    kvxtest::ScriptedServer server(
        "220 shop FTP\r\n", {{"AUTH", "500 no\r\n"}, {"QUIT", "221 bye\r\n"}, {"", "530 log in first\r\n"}});
    QByteArray contents("backup");
    QBuffer data(&contents);
    data.open(QIODevice::ReadOnly);
    const net::TransferResult sent =
        net::uploadFile({QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("backup"),
                         QStringLiteral("secret"), 2000, 2000, kvxtest::TestCertificateFile()},
                        QStringLiteral("/"), QStringLiteral("a.zip"), data);
    EXPECT_FALSE(sent.ok);
    EXPECT_EQ(sent.error, net::noTlsText());
    const QByteArray heard = server.received();
    // AUTH has to be the first thing sent, ahead of anything about the user.
    EXPECT_TRUE(heard.startsWith("AUTH ")) << heard.constData();
    // The word backup is both the user name and the contents of the file, so its absence covers
    // the two at once.
    for (const char* word : {"USER", "PASS", "backup", "secret", "STOR"})
        EXPECT_FALSE(heard.contains(word)) << word;
}

TEST(FtpUpload, TheRealServerWithoutTlsGetsNoFileFromALogin) {
    // The counterpart to the scripted case: a full server that would take the login and the file
    // without TLS, so the empty folder proves that the client stopped by itself.
    FtpTestServer server(kvxtest::ServerTls::None);
    ASSERT_TRUE(server.ready());
    QByteArray contents("backup");
    QBuffer data(&contents);
    data.open(QIODevice::ReadOnly);
    const net::TransferResult sent =
        net::uploadFile(account(server), QStringLiteral("/"), QStringLiteral("a.zip"), data);
    EXPECT_FALSE(sent.ok);
    EXPECT_EQ(sent.error, net::noTlsText());
    EXPECT_TRUE(QDir(server.root()).isEmpty());
}

TEST(FtpUpload, AServerWhoseCertificateDoesNotCheckOutGetsNoFileAndIsRefusedInChinese) {
    FtpTestServer server;
    ASSERT_TRUE(server.ready());
    QByteArray contents("backup");
    QBuffer data(&contents);
    data.open(QIODevice::ReadOnly);
    net::ServerAccount a = account(server);
    a.caFile.clear(); // the system's certificates do not know the test server's own
    const net::TransferResult sent = net::uploadFile(a, QStringLiteral("/"), QStringLiteral("a.zip"), data);
    EXPECT_FALSE(sent.ok);
    EXPECT_EQ(sent.error, net::untrustedCertificateText());
    // The operator's message is in Chinese, while the technical wording, with the word
    // certificate, is kept apart in detail.
    EXPECT_TRUE(sent.detail.contains(QStringLiteral("certificate"))) << sent.detail.toStdString();
    EXPECT_TRUE(QDir(server.root()).isEmpty());
}

// Hidden files are included, so that a partial upload stored under a hidden name is counted too.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// A server whose disk fills up during the upload keeps neither a cut-off archive under the archive's name
// nor the partial upload, and an older archive of that name stays as it was.
TEST(FtpUpload, AnUploadToAFullServerLeavesNothingUnderTheArchivesNameAndSaysSo) {
    // The server takes 200000 bytes and the upload has 2000000, so the disk is full after about a
    // tenth of it.
    FtpTestServer server(kvxtest::ServerTls::Offered, QStringLiteral("backup"), QStringLiteral("secret"),
                         {200000, true});
    ASSERT_TRUE(server.ready());
    const QString remote = server.root() + QStringLiteral("/9.1_管理员_退出备份_20261201083000.zip");
    QFile old(remote);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the older archive");
    old.close();
    QByteArray contents = randomBytes(2000000);
    QBuffer data(&contents);
    data.open(QIODevice::ReadOnly);
    const net::TransferResult sent = net::uploadFile(
        account(server), QStringLiteral("/"), QStringLiteral("9.1_管理员_退出备份_20261201083000.zip"), data);
    EXPECT_FALSE(sent.ok);
    // Where the server's disk fills, the server may end the transfer, break it off or leave it unanswered.
    EXPECT_FALSE(sent.error.isEmpty());
    // The reason shown must hold no Latin letters, which rules out the transfer library's English
    // wording slipping through; the log text is printed if it does.
    EXPECT_FALSE(sent.error.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        << sent.logText().toStdString();
    // One file is the older archive alone. The wait gives the server time to remove the partial
    // upload.
    EXPECT_TRUE(QTest::qWaitFor([&] { return filesIn(server.root()).size() == 1; }, 5000))
        << filesIn(server.root()).join(u' ').toStdString();
    EXPECT_EQ(readFile(remote), "the older archive");
}

// Servers that rename over an existing file and servers that refuse to both end with the new archive
// under its name and nothing else.
TEST(FtpUpload, TheCompleteUploadTakesTheArchivesNameWhetherOrNotTheServerRenamesOverAFile) {
    // The flag decides whether the server renames over an existing file. Both kinds must give the
    // same final state, so the body is identical.
    for (const bool replaces : {true, false}) {
        FtpTestServer server(kvxtest::ServerTls::Offered, QStringLiteral("backup"), QStringLiteral("secret"),
                             {-1, replaces});
        ASSERT_TRUE(server.ready());
        const QString remote = server.root() + QStringLiteral("/Tolvane数据备份_验证文件.txt");
        // The first upload meets an empty folder and the second one the file left by the first,
        // which is where the two kinds of server differ.
        for (const QByteArray& text : {QByteArray("first test"), QByteArray("second test")}) {
            QByteArray contents = text;
            QBuffer data(&contents);
            data.open(QIODevice::ReadOnly);
            const net::TransferResult sent = net::uploadFile(
                account(server), QStringLiteral("/"), QStringLiteral("Tolvane数据备份_验证文件.txt"), data);
            EXPECT_TRUE(sent.ok) << replaces << sent.logText().toStdString();
            EXPECT_EQ(arrivedFile(remote, text), text) << replaces;
        }
        // Exactly one name may remain: neither a temporary upload nor an older copy that was moved
        // aside.
        EXPECT_EQ(filesIn(server.root()), QStringList{QStringLiteral("Tolvane数据备份_验证文件.txt")})
            << replaces;
    }
}

// Each refusal an operator meets is said in Chinese, with the server's own reply behind it.
TEST(FtpUpload, EachRefusalIsSaidInChineseWithTheServersReplyBehindIt) {
    FtpTestServer server;
    ASSERT_TRUE(server.ready());
    // Supplies a port that refuses connections, and is kept for the whole test so that the port
    // stays that way.
    const kvxtest::RefusingTcpPort refusing;
    // The reply code is empty where no server ever answered, as with a closed port or an unknown
    // host. Names under .invalid are reserved and do not resolve, so that case does not depend on
    // the network.
    const struct {
        const char* name;
        QString host;
        quint16 port;
        QString password;
        QString folder;
        QString error;
        const char* replyCode;
    } cases[] = {
        {"wrong password", QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("wrong"),
         QStringLiteral("/"), QStringLiteral("登录被拒绝：用户名或密码错误"), "530"},
        {"missing folder", QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("secret"),
         QStringLiteral("/没有的目录"), QStringLiteral("服务器上没有这个存放目录，或没有进入它的权限"),
         "550"},
        {"closed port", QStringLiteral("127.0.0.1"), refusing.port(), QStringLiteral("secret"),
         QStringLiteral("/"), QStringLiteral("无法连接服务器：请检查服务器名称、端口号、网络连接和防火墙"),
         ""},
        {"unknown server", QStringLiteral("no-such-host.invalid"), server.port(), QStringLiteral("secret"),
         QStringLiteral("/"), QStringLiteral("找不到服务器：请检查服务器名称和网络连接"), ""},
    };
    for (const auto& c : cases) {
        QByteArray contents("x");
        QBuffer data(&contents);
        data.open(QIODevice::ReadOnly);
        // Starts from a login that works and replaces host and port, so each case differs from a
        // good one only in what it is about.
        net::ServerAccount a = account(server, c.password);
        a.host = c.host;
        a.port = c.port;
        const net::TransferResult sent = net::uploadFile(a, c.folder, QStringLiteral("a.zip"), data);
        EXPECT_FALSE(sent.ok) << c.name;
        EXPECT_EQ(sent.error, c.error) << c.name;
        // FTP replies begin with a three-digit code. With no reply, left(3) is empty and matches
        // the empty code.
        EXPECT_EQ(sent.reply.left(3), QLatin1String(c.replyCode)) << c.name << sent.reply.toStdString();
        // The server's words are put in brackets behind the reason only if there are any;
        // otherwise the operator sees the reason alone.
        const QString shown =
            *c.replyCode ? c.error + QStringLiteral("（服务器回答：") + sent.reply + QStringLiteral("）")
                         : c.error;
        EXPECT_EQ(sent.shownText(), shown) << c.name;
        // The log keeps the technical detail that the shown text leaves out.
        EXPECT_TRUE(sent.logText().contains(sent.detail)) << c.name;
        EXPECT_FALSE(sent.logText().contains(QStringLiteral("secret"))) << c.name;
    }
    EXPECT_TRUE(filesIn(server.root()).isEmpty());
}

TEST(FtpFolder, ListsTheFolderAndDeletesTheNamedFilesOnly) {
    FtpTestServer server;
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(QDir(server.root()).mkpath(QStringLiteral("备份")));
    // Two archives and a foreign file, all empty, since listing and deleting need nothing but the
    // names.
    for (const char* name :
         {"9.1_甲_退出备份_20260101000000.zip", "9.1_甲_退出备份_20261201000000.zip", "账本.xlsx"}) {
        QFile f(server.root() + QStringLiteral("/备份/") + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList names;
    ASSERT_TRUE(net::listFolder(account(server), QStringLiteral("备份"), names, 1 << 20).ok);
    // Sorted before comparing, because the order in which a server lists its files is not part of
    // the test.
    names.sort();
    EXPECT_EQ(names, (QStringList{"9.1_甲_退出备份_20260101000000.zip", "9.1_甲_退出备份_20261201000000.zip",
                                  "账本.xlsx"}));
    const net::TransferResult deleted = net::deleteFiles(
        account(server), QStringLiteral("备份"), {QStringLiteral("9.1_甲_退出备份_20260101000000.zip")});
    ASSERT_TRUE(deleted.ok) << deleted.logText().toStdString();
    // One of three files was named, so two must remain; the foreign file and the newer archive are
    // not touched.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return filesIn(server.root() + QStringLiteral("/备份")).size() == 2; }, 5000));
    EXPECT_FALSE(
        net::deleteFiles(account(server), QStringLiteral("备份"), {QStringLiteral("../账本.xlsx")}).ok);
}

// A server that trickles its listing, or takes an upload, at a few bytes a second ends the transfer at the
// account's low-speed bound, with a reason that says the transfer was too slow and the library's words in the
// log text.
TEST(FtpFolder, AServerThatTricklesEndsTheTransferAtTheBound) {
    kvxtest::FtpServerQuirks trickle;
    trickle.trickleBytesPerSecond = 2;
    FtpTestServer server(kvxtest::ServerTls::Offered, QStringLiteral("backup"), QStringLiteral("secret"),
                         trickle);
    ASSERT_TRUE(server.ready());
    // Each name takes 39 bytes in UTF-8, so 50 of them make 1950 bytes. At 2 bytes a second the
    // listing would need more than 16 minutes, far beyond the bound.
    for (int i = 0; i < 50; ++i) {
        QFile f(server.root() +
                QStringLiteral("/9.1_甲_退出备份_202601010000%1.zip").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The server's 2 bytes a second lie well below the 1024 demanded here, so the listing is given
    // up for its speed although data keeps coming.
    net::ServerAccount slow = account(server);
    slow.responseTimeoutMs = 2000;
    slow.lowSpeedBytesPerSecond = 1024;
    QStringList names;
    const net::TransferResult listed = net::listFolder(slow, QString(), names, 1 << 20);
    EXPECT_FALSE(listed.ok);
    EXPECT_TRUE(listed.shownText().contains(QStringLiteral("传输太慢"))) << listed.logText().toStdString();
    // The same with a bound on the whole transfer alone.
    net::ServerAccount bounded = account(server);
    // Limits the transfer as a whole to 3 seconds. The 65536 bytes below would take about nine
    // hours at 2 bytes a second.
    bounded.totalTimeoutMs = 3000;
    QBuffer data;
    data.setData(randomBytes(64 * 1024));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const net::TransferResult sent =
        net::uploadFile(bounded, QString(), QStringLiteral("9.1_甲_退出备份_20260201000000.zip"), data);
    EXPECT_FALSE(sent.ok);
    EXPECT_TRUE(sent.shownText().contains(QStringLiteral("传输太慢"))) << sent.logText().toStdString();
    // The upload that was broken off must not appear under the archive's name.
    EXPECT_FALSE(QFile::exists(server.root() + QStringLiteral("/9.1_甲_退出备份_20260201000000.zip")));
}

} // namespace
