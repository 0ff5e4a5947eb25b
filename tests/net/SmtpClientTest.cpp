/*
 * Sends mail through net::sendMail to local servers and checks what arrives, or how the refusal is
 * worded. The helpers build an account and a message, and a test changes the one thing it is about
 * before sending. Deliveries and logins run against SmtpTestServer; ScriptedServer gives fixed
 * answers where an exact server reply or a record of the client's commands is needed. Ports that
 * refuse connections serve the tests in which no mail server should be reached.
 */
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

// The values are positional, so their order must follow the fields of ServerAccount. The last one
// is the certificate file: it makes the client accept the test server's certificate, and a test
// that clears or replaces it sees the TLS check fail. Without user and password the mail is sent
// with no login.
net::ServerAccount account(const SmtpTestServer& server, const QString& user = {},
                           const QString& password = {}) {
    return {QStringLiteral("127.0.0.1"),   server.port(), user, password, 5000, 5000,
            kvxtest::TestCertificateFile()};
}

// Sender name, subject and attachment name are passed already encoded, because sendMail takes
// header texts in the form in which they go out. The body is passed as plain text. An attachment
// is given by its path, so the file must still exist when sendMail runs.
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

// The fixed seed yields the same bytes in every run, so a failure can be repeated. Values from 0
// to 255 include NULs, line breaks and bytes that are not valid text, which an attachment has to
// survive.
QByteArray randomMailBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

class SmtpClientTest : public ::testing::Test {
protected:
    // The file name is fixed, so a second call in the same test overwrites the first file. The
    // QFile closes as the function returns, which flushes the bytes before a caller can send them.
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

// Uses WithParamInterface because SmtpClientTest already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class SmtpDeliveryTest : public SmtpClientTest, public ::testing::WithParamInterface<TlsCase> {};

TEST_P(SmtpDeliveryTest, TheAttachmentArrivesIntactWithTheEncodedHeaders) {
    const TlsCase c = GetParam();
    const QString user = c.login ? QStringLiteral("shop@example.com") : QString();
    // The password contains Chinese characters, so the login cases also cover text beyond ASCII.
    SmtpTestServer server(c.tls, user, QStringLiteral("授权码1"));
    ASSERT_TRUE(server.ready());
    const QByteArray contents = randomMailBytes(300000);
    net::ServerAccount a = account(server, user, QStringLiteral("授权码1"));
    // Only the implicit case speaks TLS from the first byte. In the STARTTLS case the connection
    // starts in plain text and is upgraded when the server offers it.
    a.implicitTls = c.tls == ServerTls::Implicit;
    const net::TransferResult sent = net::sendMail(a, message(writeFile(contents)));
    ASSERT_TRUE(sent.ok) << sent.error.toStdString();
    const QList<QByteArray> received = server.messages();
    ASSERT_EQ(received.size(), 1);
    const QByteArray headers = MailHeaderBlock(received[0]);
    // Compares the encoded form, so the header must reach the server exactly as it was passed in,
    // without being encoded a second time.
    EXPECT_TRUE(
        headers.contains("Subject: " + EncodeMailHeader(QStringLiteral("数据备份_9.1_2023-08-29")).toUtf8()));
    EXPECT_TRUE(headers.contains("From: " + EncodeMailHeader(QStringLiteral("华东五金商行")).toUtf8() +
                                 " <shop@example.com>"));
    EXPECT_TRUE(headers.contains("To: <boss@example.com>, <clerk@example.com>"));
    const QList<MailPart> parts = MailParts(received[0]);
    // The first part is the text and the second the attachment; the checks below rely on that
    // order.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(QString::fromUtf8(parts[0].body), QStringLiteral("您好：\r\n以下是备份文件说明。"));
    // The encoded word holds the base64 of "9.1.zip": OS4x is "9.1" and LnppcA== is ".zip".
    EXPECT_TRUE(parts[1].headers.contains("filename=\"=?UTF-8?B?OS4xLnppcA==?=\""))
        << parts[1].headers.constData();
    EXPECT_EQ(parts[1].body, contents);
}

INSTANTIATE_TEST_SUITE_P(Servers, SmtpDeliveryTest,
                         ::testing::Values(TlsCase{"Plain", ServerTls::None, false},
                                           TlsCase{"StartTlsWithLogin", ServerTls::Offered, true},
                                           TlsCase{"ImplicitTlsWithLogin", ServerTls::Implicit, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sender names, subjects and attachment names as a shop's are: one encoded word, several folded ones (a
// company name of 20 characters, a long statement subject), and header texts that try to add lines of
// their own, given as they would go out.
struct HeaderCase {
    const char* name;
    QString fromName;
    QString subject;
    QString attachmentName;
    bool encoded; // the texts are encoded before they go out, and the mail is sent; else refused as given
};

class SmtpHeaderTest : public SmtpClientTest, public ::testing::WithParamInterface<HeaderCase> {};

// Runs in two modes. Encoded cases are delivered and then read back by Python's mail parser, which
// unfolds and decodes the headers independently of the code that wrote them. Raw cases have to be
// stopped by the header check inside sendMail, and the test returns before looking at any received
// mail.
TEST_P(SmtpHeaderTest, FoldedHeadersArriveDecodedAndInjectedLinesAreRefusedBeforeConnecting) {
    const HeaderCase c = GetParam();
    SmtpTestServer server(ServerTls::Offered, QStringLiteral("shop@example.com"), QStringLiteral("pw"));
    ASSERT_TRUE(server.ready());
    const kvxtest::RefusingTcpPort refusing;
    net::ServerAccount a = account(server, QStringLiteral("shop@example.com"), QStringLiteral("pw"));
    if (!c.encoded)
        a.port = refusing.port(); // a connection attempt would fail with another text
    net::MailMessage m = message(writeFile("PK-archive"));
    // Raw cases skip EncodeMailHeader on purpose: encoding would hide the line breaks and NULs
    // inside base64 and leave nothing to refuse.
    const auto header = [&](const QString& text) { return c.encoded ? EncodeMailHeader(text) : text; };
    m.fromName = header(c.fromName);
    m.subject = header(c.subject);
    m.attachments[0].fileName = header(c.attachmentName);
    const net::TransferResult sent = net::sendMail(a, m);
    if (!c.encoded) {
        EXPECT_FALSE(sent.ok);
        // The exact text matters. Sender name and subject share one message, the attachment name
        // has its own, and a failed connection would produce neither.
        EXPECT_TRUE(sent.error == QStringLiteral("邮件标题无效") ||
                    sent.error.startsWith(QStringLiteral("附件名称无效")))
            << sent.error.toStdString();
        return;
    }
    ASSERT_TRUE(sent.ok) << sent.logText().toStdString();
    const QList<QByteArray> received = server.messages();
    ASSERT_EQ(received.size(), 1);
    const ParsedMail parsed = ParseMailWithPython(received[0]);
    ASSERT_TRUE(parsed.ok) << parsed.error.toStdString();
    // The comparison is with the text before encoding, so a character split between two encoded
    // words or a stray blank at a fold would show here.
    EXPECT_EQ(parsed.fromName, c.fromName);
    EXPECT_EQ(parsed.fromAddress, QStringLiteral("shop@example.com"));
    EXPECT_EQ(parsed.subject, c.subject);
    EXPECT_EQ(parsed.attachmentNames, QStringList{c.attachmentName});
    // The size of "PK-archive", the 10 bytes written above.
    EXPECT_EQ(parsed.attachmentSizes, QList<qint64>{10});
}

// In UTF-8 this name takes 63 bytes, which become 84 base64 characters. An encoded word may be at
// most 75 characters long, so the name has to be split over several folded words.
const QString LongCompany = QStringLiteral("深圳市华强北电子元器件批发贸易有限责任公司");
// A correctly encoded start for the raw cases below. What is wrong comes after it, so a check that
// looked at the beginning alone would let them through.
const QString OneWord = EncodeMailHeader(QStringLiteral("华东五金"));

// The last six cases are raw. A fold is a CRLF followed by a blank, and these come close to it:
// "\r\nBcc:" has no blank and would start a new header, "\n To:" has the blank but no CR, and
// "\r\n \r\n\r\n" begins as a fold but then ends the headers, turning the rest into body text. The
// NUL is appended as a QChar of its own.
INSTANTIATE_TEST_SUITE_P(
    Headers, SmtpHeaderTest,
    ::testing::Values(
        HeaderCase{"OneWordEach", QStringLiteral("华东五金"), QStringLiteral("数据备份_9.1"),
                   QStringLiteral("9.1.zip"), true},
        HeaderCase{"StatementOfANineCharacterCompany", QStringLiteral("深圳市华强贸易公司"),
                   QStringLiteral("深圳市华强贸易公司_对账单_2026-12-01"),
                   QStringLiteral("对账单_20261201093000.PDF"), true},
        HeaderCase{"TwentyCharacterCompanyEverywhere", LongCompany,
                   LongCompany + QStringLiteral("_对账单_验证邮件"),
                   LongCompany + QStringLiteral("_对账单_20261201093000.xlsx"), true},
        HeaderCase{"MixedLatinAndChinese", QStringLiteral("ACME Hardware 华东五金商行 (Shanghai) Co., Ltd."),
                   QStringLiteral("Tolvane数据备份_9.1_2026-12-01 \"quoted\" & <angle>"),
                   QStringLiteral("9.1.zip"), true},
        HeaderCase{"SubjectWithABareLineBreak", QStringLiteral("shop"), QStringLiteral("Hi\r\nBcc: x@y.z"),
                   QStringLiteral("a.zip"), false},
        HeaderCase{"SenderWithAFoldFollowedByAHeader", OneWord + QStringLiteral("\r\nBcc: x@y.z"),
                   QStringLiteral("Hi"), QStringLiteral("a.zip"), false},
        HeaderCase{"SubjectEndingTheHeadersWithAnEmptyFold", QStringLiteral("shop"),
                   OneWord + QStringLiteral("\r\n \r\n\r\nbody"), QStringLiteral("a.zip"), false},
        HeaderCase{"SubjectWithALineFeedAlone", QStringLiteral("shop"),
                   OneWord + QStringLiteral("\n To: x@y.z"), QStringLiteral("a.zip"), false},
        HeaderCase{"AttachmentNameWithALineBreak", QStringLiteral("shop"), QStringLiteral("Hi"),
                   QStringLiteral("a.zip\r\nContent-Type: text/html"), false},
        HeaderCase{"SenderWithANul", QStringLiteral("sh") + QChar(u'\0') + QStringLiteral("op"),
                   QStringLiteral("Hi"), QStringLiteral("a.zip"), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmtpClientTest, AWrongPasswordFailsTheSendWithoutNamingThePassword) {
    SmtpTestServer server(ServerTls::Offered, QStringLiteral("shop@example.com"), QStringLiteral("right"));
    ASSERT_TRUE(server.ready());
    const net::TransferResult sent = net::sendMail(
        account(server, QStringLiteral("shop@example.com"), QStringLiteral("wrong-pw")), message());
    EXPECT_FALSE(sent.ok);
    EXPECT_FALSE(sent.error.isEmpty());
    // The error text is shown to the user, so it must not repeat the password that was tried.
    EXPECT_FALSE(sent.error.contains(QStringLiteral("wrong-pw")));
    EXPECT_TRUE(server.messages(1, 300).isEmpty());
}

TEST_F(SmtpClientTest, AServerWhoseCertificateDoesNotCheckOutIsRefusedInChinese) {
    SmtpTestServer server(ServerTls::Offered, QStringLiteral("shop@example.com"), QStringLiteral("pw"));
    ASSERT_TRUE(server.ready());
    // Both cases use the same server and login and differ only in the certificate file. An empty
    // path means the system's certificates, which do not vouch for the test server; a path to a
    // file that does not exist must be reported as unreadable certificates and not as an untrusted
    // server.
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
        // The error is the Chinese text for the user and detail the technical reason. logText
        // starts with the first and also contains the second, so the log keeps what the user is
        // not shown.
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
    // The form in which AUTH PLAIN sends a login: NUL, user, NUL, password, all in base64. The
    // first NUL is built with QByteArray(1, '\0') because a literal "\0" would count as an empty C
    // string.
    const QByteArray plain = QByteArray(1, '\0') + "shop@example.com" + '\0' + password.toUtf8();
    // Looks for the password as it is, in base64 as AUTH LOGIN sends it, and inside the PLAIN
    // form. AUTH and MAIL FROM must be missing too, so the client has to give up before either
    // command.
    for (const QByteArray& secret : {password.toUtf8(), password.toUtf8().toBase64(), plain.toBase64(),
                                     QByteArray("AUTH"), QByteArray("MAIL FROM")})
        EXPECT_FALSE(heard.contains(secret)) << secret.constData();
}

// The Plain delivery case above goes through against a server without TLS because it has no login.
// Here an account with a password is given, and that alone must stop the mail.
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
        // Takes both objects so that one signature fits all cases; a case leaves the parameter it
        // does not need unnamed.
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
        // Fresh copies for each case, so that the fault of one does not carry over and cause the
        // refusal of the next.
        net::ServerAccount spoiltAccount = a;
        net::MailMessage spoiltMessage = message();
        c.spoil(spoiltAccount, spoiltMessage);
        const net::TransferResult sent = net::sendMail(spoiltAccount, spoiltMessage);
        EXPECT_FALSE(sent.ok) << c.name;
        EXPECT_FALSE(sent.error.isEmpty()) << c.name;
    }
}

// Each refusal of a mail server is said in Chinese, with the server's own reply behind it; the library's
// English goes to the error log only.
TEST_F(SmtpClientTest, EachRefusalIsSaidInChineseWithTheServersReplyBehindIt) {
    // Four cases answer MAIL, with 553, 530, 552 and 451, and expect four different texts. The
    // wording therefore depends on the reply code as well as on the command that was refused.
    const struct {
        const char* name;
        QByteArray command;
        QByteArray reply;
        QString error;
    } cases[] = {
        {"unknown recipient", "RCPT", "550 5.1.1 <boss@example.com>: Recipient address rejected",
         QStringLiteral("服务器拒绝了收件邮箱：请检查收件邮箱地址")},
        {"sender not the account", "MAIL", "553 5.7.1 Sender address rejected: not owned by user",
         QStringLiteral("服务器拒绝了发件邮箱：发件邮箱须是登录的邮箱")},
        {"login required", "MAIL", "530 5.7.0 Authentication required",
         QStringLiteral("服务器要求先登录：请填写发件邮箱的密码（授权码）")},
        {"message too large", "MAIL", "552 5.3.4 Message size exceeds fixed limit",
         QStringLiteral("邮件太大，服务器拒收：附件超过了邮箱允许的大小")},
        {"refused as spam", "DATA", "554 5.7.1 Message rejected as spam",
         QStringLiteral("服务器拒收了这封邮件")},
        {"busy", "MAIL", "451 4.3.0 Try again later", QStringLiteral("服务器暂时不能接收邮件，请稍后再试")},
    };
    for (const auto& c : cases) {
        // The case's own answer stands first because its command can appear again further down:
        // for RCPT, the 550 has to win over the general "250 ok". The accepted commands let the
        // dialogue get as far as the refusal under test.
        QList<kvxtest::ScriptedServer::Answer> answers{{"EHLO", "250-shop\r\n250 8BITMIME\r\n"},
                                                       {c.command, c.reply + "\r\n"},
                                                       {"MAIL", "250 ok\r\n"},
                                                       {"RCPT", "250 ok\r\n"},
                                                       {"QUIT", "221 bye\r\n"},
                                                       {"", "250 ok\r\n"}};
        kvxtest::ScriptedServer server("220 shop ESMTP\r\n", answers);
        // The account has no user, so the missing STARTTLS does not stop the mail before the
        // scripted refusal.
        const net::TransferResult sent =
            net::sendMail({QStringLiteral("127.0.0.1"), server.port(), {}, {}, 2000, 2000, {}}, message());
        EXPECT_FALSE(sent.ok) << c.name;
        EXPECT_EQ(sent.error, c.error) << c.name << " " << sent.logText().toStdString();
        // The reply is kept word for word, with its code but without the closing line break.
        EXPECT_EQ(sent.reply, QString::fromLatin1(c.reply)) << c.name;
        EXPECT_EQ(sent.shownText(), c.error + QStringLiteral("（服务器回答：") +
                                        QString::fromLatin1(c.reply) + QStringLiteral("）"))
            << c.name;
    }
    // A refused login at a real server, and a server nobody listens at.
    SmtpTestServer server(ServerTls::Offered, QStringLiteral("shop@example.com"), QStringLiteral("right"));
    ASSERT_TRUE(server.ready());
    const net::TransferResult refused = net::sendMail(
        account(server, QStringLiteral("shop@example.com"), QStringLiteral("wrong-pw")), message());
    EXPECT_EQ(refused.error,
              QStringLiteral("登录被拒绝：发件邮箱或密码（授权码）错误，或邮箱没有开启SMTP服务"));
    // Only the code is compared, since the words after 535 are the test server's own.
    EXPECT_TRUE(refused.reply.startsWith(QStringLiteral("535"))) << refused.reply.toStdString();
    EXPECT_FALSE(refused.logText().contains(QStringLiteral("wrong-pw")));
    const kvxtest::RefusingTcpPort closed;
    const net::TransferResult unreachable =
        net::sendMail({QStringLiteral("127.0.0.1"), closed.port(), {}, {}, 2000, 2000, {}}, message());
    EXPECT_EQ(unreachable.error,
              QStringLiteral("无法连接服务器：请检查服务器名称、端口号、网络连接和防火墙"));
    // No server answered, so there is no reply to put in brackets and shownText is the error
    // alone. The technical reason is still kept in detail.
    EXPECT_EQ(unreachable.shownText(), unreachable.error);
    EXPECT_FALSE(unreachable.detail.isEmpty());
}

// Separators next to each other count as one, as in "; " and " ,", and those at either end add
// nothing, so the list has four addresses in their original order and no empty entries.
TEST(AddressList, SplitsAtCommasSemicolonsAndBlanks) {
    EXPECT_EQ(net::splitAddressList(QStringLiteral(" a@b.c; d@e.f ,g@h.i  j@k.l;")),
              (QStringList{"a@b.c", "d@e.f", "g@h.i", "j@k.l"}));
}

} // namespace
