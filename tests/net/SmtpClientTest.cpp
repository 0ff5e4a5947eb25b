#include "platform/net/SmtpClient.h"
#include "core/MailHeader.h"
#include "support/LocalServers.h"
#include "support/MailParts.h"
#include "support/PythonServers.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kvxtest::ServerTls;
using kvxtest::SmtpTestServer;

net::ServerAccount account(const SmtpTestServer& server, const QString& user = {},
                           const QString& password = {}) {
    return {QStringLiteral("127.0.0.1"),   server.port(), user, password, 5000, 5000,
            kvxtest::TestCertificateFile()};
}

net::MailMessage message(const QString& attachment = {}) {
    net::MailMessage m;
    m.fromAddress = QStringLiteral("shop@example.com");
    m.fromName = EncodeMailHeader(QStringLiteral("华东五金商行"));
    m.recipients = {QStringLiteral("boss@example.com"), QStringLiteral("clerk@example.com")};
    m.subject = EncodeMailHeader(QStringLiteral("数据备份_9.1_2023-08-29"));
    m.body = QStringLiteral("您好：\r\n以下是备份文件说明。");
    if (!attachment.isEmpty())
        m.attachments << net::MailAttachment{attachment, EncodeMailHeader(QStringLiteral("9.1.zip"))};
    return m;
}

QByteArray randomMailBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

class SmtpClientTest : public ::testing::Test {
protected:
    QString writeFile(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("archive.zip"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

// One server of each kind: the plain command-line server, STARTTLS with a login, implicit TLS.
struct TlsCase {
    const char* name;
    ServerTls tls;
    bool login;
};

class SmtpDeliveryTest : public SmtpClientTest, public ::testing::WithParamInterface<TlsCase> {};

TEST_P(SmtpDeliveryTest, TheAttachmentArrivesIntactWithTheEncodedHeaders) {
    const TlsCase c = GetParam();
    const QString user = c.login ? QStringLiteral("shop@example.com") : QString();
    SmtpTestServer server(c.tls, user, QStringLiteral("授权码1"));
    ASSERT_TRUE(server.ready());
    const QByteArray contents = randomMailBytes(300000);
    net::ServerAccount a = account(server, user, QStringLiteral("授权码1"));
    a.implicitTls = c.tls == ServerTls::Implicit;
    const net::TransferResult sent = net::sendMail(a, message(writeFile(contents)));
    ASSERT_TRUE(sent.ok) << sent.error.toStdString();
    const QList<QByteArray> received = server.messages();
    ASSERT_EQ(received.size(), 1);
    const QByteArray headers = MailHeaderBlock(received[0]);
    EXPECT_TRUE(
        headers.contains("Subject: " + EncodeMailHeader(QStringLiteral("数据备份_9.1_2023-08-29")).toUtf8()));
    EXPECT_TRUE(headers.contains("From: " + EncodeMailHeader(QStringLiteral("华东五金商行")).toUtf8() +
                                 " <shop@example.com>"));
    EXPECT_TRUE(headers.contains("To: <boss@example.com>, <clerk@example.com>"));
    const QList<MailPart> parts = MailParts(received[0]);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(QString::fromUtf8(parts[0].body), QStringLiteral("您好：\r\n以下是备份文件说明。"));
    EXPECT_TRUE(parts[1].headers.contains("filename=\"=?UTF-8?B?OS4xLnppcA==?=\""))
        << parts[1].headers.constData();
    EXPECT_EQ(parts[1].body, contents);
}

INSTANTIATE_TEST_SUITE_P(Servers, SmtpDeliveryTest,
                         ::testing::Values(TlsCase{"Plain", ServerTls::None, false},
                                           TlsCase{"StartTlsWithLogin", ServerTls::Offered, true},
                                           TlsCase{"ImplicitTlsWithLogin", ServerTls::Implicit, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmtpClientTest, AWrongPasswordFailsTheSendWithoutNamingThePassword) {
    SmtpTestServer server(ServerTls::Offered, QStringLiteral("shop@example.com"), QStringLiteral("right"));
    ASSERT_TRUE(server.ready());
    const net::TransferResult sent = net::sendMail(
        account(server, QStringLiteral("shop@example.com"), QStringLiteral("wrong-pw")), message());
    EXPECT_FALSE(sent.ok);
    EXPECT_FALSE(sent.error.isEmpty());
    EXPECT_FALSE(sent.error.contains(QStringLiteral("wrong-pw")));
    EXPECT_TRUE(server.messages(1, 300).isEmpty());
}

TEST_F(SmtpClientTest, AServerWhoseCertificateDoesNotCheckOutIsRefusedInChinese) {
    SmtpTestServer server(ServerTls::Offered, QStringLiteral("shop@example.com"), QStringLiteral("pw"));
    ASSERT_TRUE(server.ready());
    const struct {
        const char* name;
        QString caFile;
        QString error;
    } cases[] = {
        {"the system's certificates", QString(), net::untrustedCertificateText()},
        {"an unreadable file of certificates", dir.filePath(QStringLiteral("none.pem")),
         net::unreadableCertificatesText()},
    };
    for (const auto& c : cases) {
        net::ServerAccount a = account(server, QStringLiteral("shop@example.com"), QStringLiteral("pw"));
        a.caFile = c.caFile;
        const net::TransferResult sent = net::sendMail(a, message());
        EXPECT_FALSE(sent.ok) << c.name;
        EXPECT_EQ(sent.error, c.error) << c.name;
        EXPECT_FALSE(sent.detail.isEmpty()) << c.name;
        EXPECT_TRUE(sent.logText().startsWith(c.error)) << c.name;
        EXPECT_TRUE(sent.logText().contains(sent.detail)) << c.name;
    }
    EXPECT_TRUE(server.messages(1, 300).isEmpty());
}

TEST_F(SmtpClientTest, ALoginToAServerWithoutTlsIsRefusedBeforeThePasswordGoes) {
    // A server that offers a login but no STARTTLS, and keeps what it hears.
    kvxtest::ScriptedServer server("220 shop ESMTP\r\n",
                                   {{"EHLO", "250-shop\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n"},
                                    {"QUIT", "221 bye\r\n"},
                                    {"", "502 no\r\n"}});
    const QString password = QStringLiteral("授权码1");
    const net::TransferResult sent =
        net::sendMail({QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("shop@example.com"),
                       password, 2000, 2000, kvxtest::TestCertificateFile()},
                      message());
    EXPECT_FALSE(sent.ok);
    EXPECT_EQ(sent.error, net::noTlsText());
    const QByteArray heard = server.received();
    EXPECT_TRUE(heard.startsWith("EHLO ")) << heard.constData();
    const QByteArray plain = QByteArray(1, '\0') + "shop@example.com" + '\0' + password.toUtf8();
    for (const QByteArray& secret : {password.toUtf8(), password.toUtf8().toBase64(), plain.toBase64(),
                                     QByteArray("AUTH"), QByteArray("MAIL FROM")})
        EXPECT_FALSE(heard.contains(secret)) << secret.constData();
}

TEST_F(SmtpClientTest, TheRealServerWithoutTlsGetsNoMailFromALogin) {
    SmtpTestServer server(ServerTls::None, QStringLiteral("shop@example.com"), QStringLiteral("授权码1"));
    ASSERT_TRUE(server.ready());
    const net::TransferResult sent = net::sendMail(
        account(server, QStringLiteral("shop@example.com"), QStringLiteral("授权码1")), message());
    EXPECT_FALSE(sent.ok);
    EXPECT_EQ(sent.error, net::noTlsText());
    EXPECT_TRUE(server.messages(1, 300).isEmpty());
}

TEST_F(SmtpClientTest, AnUnreachableServerFailsWithAReason) {
    const kvxtest::RefusingTcpPort refusing;
    const net::ServerAccount a{QStringLiteral("127.0.0.1"), refusing.port(), {}, {}, 2000, 2000, {}};
    const net::TransferResult sent = net::sendMail(a, message());
    EXPECT_FALSE(sent.ok);
    EXPECT_FALSE(sent.error.isEmpty());
}

TEST_F(SmtpClientTest, InputThatCouldAddCommandsOrHeadersIsRefusedBeforeConnecting) {
    const kvxtest::RefusingTcpPort refusing;
    const net::ServerAccount a{QStringLiteral("127.0.0.1"), refusing.port(), {}, {}, 2000, 2000, {}};
    struct Case {
        const char* name;
        std::function<void(net::ServerAccount&, net::MailMessage&)> spoil;
    } cases[] = {
        {"host with a path", [](auto& a, auto&) { a.host = QStringLiteral("evil.example/x@127.0.0.1"); }},
        {"recipient with a line break",
         [](auto&, auto& m) { m.recipients = {QStringLiteral("a@b.c\r\nRCPT TO:<x@y.z>")}; }},
        {"recipient with brackets", [](auto&, auto& m) { m.recipients = {QStringLiteral("a@b.c>,<x@y.z")}; }},
        {"subject with a bare line break",
         [](auto&, auto& m) { m.subject = QStringLiteral("Hi\r\nBcc: x@y.z"); }},
        {"no recipient", [](auto&, auto& m) { m.recipients.clear(); }},
        {"missing attachment",
         [](auto&, auto& m) {
             m.attachments << net::MailAttachment{QStringLiteral("/no/such.zip"), QStringLiteral("a.zip")};
         }},
    };
    for (const Case& c : cases) {
        net::ServerAccount spoiltAccount = a;
        net::MailMessage spoiltMessage = message();
        c.spoil(spoiltAccount, spoiltMessage);
        const net::TransferResult sent = net::sendMail(spoiltAccount, spoiltMessage);
        EXPECT_FALSE(sent.ok) << c.name;
        EXPECT_FALSE(sent.error.isEmpty()) << c.name;
    }
}

TEST(AddressList, SplitsAtCommasSemicolonsAndBlanks) {
    EXPECT_EQ(net::splitAddressList(QStringLiteral(" a@b.c; d@e.f ,g@h.i  j@k.l;")),
              (QStringList{"a@b.c", "d@e.f", "g@h.i", "j@k.l"}));
}

} // namespace
