#include "platform/net/FtpClient.h"
#include "support/LocalServers.h"
#include "support/PythonServers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using kvxtest::FtpTestServer;

net::ServerAccount account(const FtpTestServer& server, const QString& password = QStringLiteral("secret")) {
    return {QStringLiteral("127.0.0.1"),   server.port(), QStringLiteral("backup"), password, 5000, 5000,
            kvxtest::TestCertificateFile()};
}

QByteArray randomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(11);
    for (char& b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The server is another process that may still be closing the file when the client hears the transfer end.
QByteArray arrivedFile(const QString& path, const QByteArray& expected) {
    (void)QTest::qWaitFor([&] { return readFile(path) == expected; }, 5000);
    return readFile(path);
}

TEST(FtpUpload, TheFileArrivesByteForByteUnderItsUtf8NameReplacingAnOlderOne) {
    FtpTestServer server;
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(QDir(server.root()).mkpath(QStringLiteral("备份/每日")));
    const QString remote = server.root() + QStringLiteral("/备份/每日/9.1_管理员_退出备份.zip");
    QFile old(remote);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(1000000, 'x'));
    old.close();
    // Bytes that a text-mode transfer would change.
    QByteArray contents = randomBytes(500000);
    contents.prepend("\r\n\n\r");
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
    ASSERT_TRUE(net::uploadFile(account(server), QStringLiteral("/shop/"), QStringLiteral("a.zip"), data).ok);
    EXPECT_EQ(arrivedFile(server.root() + QStringLiteral("/shop/a.zip"), contents), contents);
}

TEST(FtpUpload, FailuresComeBackWithAReasonThatNeverHoldsThePassword) {
    FtpTestServer server;
    ASSERT_TRUE(server.ready());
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
        EXPECT_FALSE(sent.error.contains(c.password)) << c.name;
    }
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
    EXPECT_TRUE(heard.startsWith("AUTH ")) << heard.constData();
    for (const char* word : {"USER", "PASS", "backup", "secret", "STOR"})
        EXPECT_FALSE(heard.contains(word)) << word;
}

TEST(FtpUpload, TheRealServerWithoutTlsGetsNoFileFromALogin) {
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
    EXPECT_TRUE(sent.detail.contains(QStringLiteral("certificate"))) << sent.detail.toStdString();
    EXPECT_TRUE(QDir(server.root()).isEmpty());
}

} // namespace
