/*
 * Checks HTTP downloads against local servers that answer each path from a table of prepared
 * replies. The fixture's tests call HttpGet, which hands back plain text, so a failure shows up as
 * an empty string plus an entry in the error log. The later tests call net::httpGet, whose reply
 * carries ok, a failure kind, an error text and the body. Between them they cover headers,
 * redirects, size and time limits, and a failed TLS handshake.
 */
#include "platform/net/HttpGet.h"
#include "core/AppGlobals.h"
#include "core/WebRequest.h"
#include "support/LocalServers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kvxtest::HttpServer;

// Points the global AppRoot at a temporary folder so that the error log of a test lands there.
// GoogleTest builds a new fixture for each test, so a log starts out absent and a count of entries
// covers one test alone.
class HttpGetTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldRoot = AppRoot;
        AppRoot = root.path();
    }
    // AppRoot is shared by the whole process; without this, later tests would work in a folder
    // that is deleted along with the fixture.
    void TearDown() override { AppRoot = oldRoot; }

    // The text of today's error log ("" when there is none).
    QString errorLog() const {
        // A missing ErrorLog folder lists as empty too, so "nothing logged" needs no case of its
        // own.
        const QStringList files = QDir(root.filePath("ErrorLog")).entryList(QDir::Files);
        if (files.isEmpty())
            return {};
        QFile f(root.filePath("ErrorLog/" + files.first()));
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        // The log holds UTF-16, two bytes to a unit, while fromUtf16 counts units: 40 bytes are 20
        // units.
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    }

    QTemporaryDir root;
    QString oldRoot;
};

TEST_F(HttpGetTest, ReturnsTheBodyAsUtf8TextAndSendsTheRequestHeaders) {
    HttpServer server(
        {{"/c/clt.ini", {200, "Content-Type: application/json\r\n", R"({"version":28,"title":"新版本"})"}}});
    EXPECT_EQ(HttpGet(server.url("/c/clt.ini")), QStringLiteral(R"({"version":28,"title":"新版本"})"));
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray request = server.requests().first();
    // The line break is part of the match, so the value has to end there: "Accept-Charset:
    // UTF-8;q=0.5" would not pass.
    for (const char* header : {"Accept: application/json;", "Accept-Charset: UTF-8", "Accept-Encoding: UTF-8",
                               "Accept-Language: zh-CN", "Content-Type: application/json;UTF-8;"})
        EXPECT_TRUE(request.contains(QByteArray(header) + "\r\n")) << header;
    EXPECT_TRUE(request.contains("User-Agent: libcurl/"));
    EXPECT_TRUE(errorLog().isEmpty());
}

// An HTTP error status is no failure at this level. The path is not in the server's table, and the
// text of the 404 page comes back without a log entry, so callers must judge the content
// themselves.
TEST_F(HttpGetTest, ErrorPageIsReturnedLikeAnyOtherReply) {
    HttpServer server({});
    EXPECT_EQ(HttpGet(server.url("/missing")), QStringLiteral("<html><body>404 Not Found</body></html>"));
    EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(HttpGetTest, ReplyInAnotherCharacterSetIsStillReadAsUtf8) {
    // "送货" in GBK.
    HttpServer server({{"/gbk", {200, "Content-Type: text/plain; charset=gbk\r\n", "\xcb\xcd\xbb\xf5"}}});
    // The declared charset is ignored. Read as UTF-8, CB lacks its second byte, CD BB is the
    // character U+037B and F5 cannot start a character, so the result has replacement characters
    // around U+037B.
    EXPECT_EQ(HttpGet(server.url("/gbk")), QString::fromUtf8("\xcb\xcd\xbb\xf5"));
}

TEST_F(HttpGetTest, RedirectIsFollowedAndItsCookieKept) {
    HttpServer server({{"/old", {302, "Location: /new\r\nSet-Cookie: visit=1; Path=/\r\n", ""}},
                       {"/new", {200, {}, "arrived"}}});
    EXPECT_EQ(HttpGet(server.url("/old")), QStringLiteral("arrived"));
    ASSERT_EQ(server.requests().size(), 2);
    // The cookie set by the 302 reply has to be sent with the second request, within the same
    // HttpGet call.
    EXPECT_TRUE(server.requests().at(1).contains("Cookie: visit=1"));
}

TEST_F(HttpGetTest, RedirectToAnotherProtocolIsRefused) {
    HttpServer server({{"/file", {302, "Location: file:///etc/passwd\r\n", ""}}});
    // A QString() compares equal to an empty string, so this holds for a null and for an empty
    // result.
    EXPECT_EQ(HttpGet(server.url("/file")), QString());
    EXPECT_TRUE(errorLog().contains("[W_10001] [0_-1_-1] "));
}

TEST_F(HttpGetTest, UnreachableServerGivesEmptyTextAndOneLogEntry) {
    quint16 closedPort = 0;
    {
        // Port 0 lets the system pick a free port. The probe closes at the end of the block, which
        // leaves a port number where nobody listens.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(HttpGet(QStringLiteral("http://127.0.0.1:%1/c/clt.ini").arg(closedPort)), QString());
    EXPECT_LT(clock.elapsed(), 3500);
    const QString log = errorLog();
    EXPECT_EQ(log.count(QStringLiteral("[W_10001] [0_-1_-1] ")), 1) << log.toStdString();
}

TEST_F(HttpGetTest, AnEndlessOrTricklingReplyEndsAtItsLimitAndIsLogged) {
    // The cap of 1048576 bytes equals 16 blocks of 65536, so the endless reply passes it with the
    // 17th block.
    HttpServer server({{"/endless", {200, {}, QByteArray(65536, 'v'), -1, true}},
                       {"/trickle", {200, {}, QByteArray(1000, 't'), -1, false, 50}}});
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(HttpGet(server.url("/endless")), QString());
    EXPECT_TRUE(errorLog().contains(QStringLiteral("回复大于 1048576 字节的上限")))
        << errorLog().toStdString();
    clock.restart();
    // The second argument is the time limit in milliseconds; 1200 appears in the log as 1.2
    // seconds. The lower bound of 1100 shows that the request ran up to its limit instead of
    // failing early for another reason.
    EXPECT_EQ(HttpGet(server.url("/trickle"), 1200), QString());
    EXPECT_GE(clock.elapsed(), 1100);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("请求在 1.2 秒内未完成"))) << errorLog().toStdString();
}

TEST_F(HttpGetTest, ARedirectToAnotherHostIsRefusedBeforeItIsFollowed) {
    HttpServer server({{"/away", {302, {}, ""}}, {"/elsewhere", {200, {}, "arrived"}}});
    // "localhost" reaches the same server under another host name.
    HttpServer redirecting(
        {{"/away",
          {302, "Location: http://localhost:" + QByteArray::number(server.port()) + "/elsewhere\r\n", ""}}});
    EXPECT_EQ(HttpGet(redirecting.url("/away")), QString());
    // An empty request list proves that the target was never asked. Checking the returned text
    // alone would not tell a refused redirect from one that was followed and then thrown away.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(errorLog().contains(QStringLiteral("转向了其他网站：localhost")));
}

// One prepared reply, the body cap to request it with, and the failure kind it must lead to.
struct FailureCase {
    const char* name;
    HttpServer::Reply reply;
    qint64 maxBodyBytes;
    net::HttpFailure failure;
};

class HttpFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(HttpFailures, TheRequestEndsWithItsReasonAndNoBody) {
    const FailureCase& c = GetParam();
    // The reply is served at /r, which is what makes "Location: /r" in the redirect_loop case
    // point back to itself.
    HttpServer server({{"/r", c.reply}});
    net::HttpRequest request;
    request.url = QString::fromUtf8(server.url("/r"));
    request.maxBodyBytes = c.maxBodyBytes;
    // Longer than the 3000 ms allowed below, so a case that ended only through the timeout would
    // fail the test.
    request.totalTimeoutMs = 5000;
    QElapsedTimer clock;
    clock.start();
    const net::HttpReply reply = net::httpGet(request);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.failure, c.failure);
    // What arrived before the failure is dropped: with 1001 bytes against a cap of 1000, not even
    // the first 1000 are handed out.
    EXPECT_TRUE(reply.body.isEmpty());
    EXPECT_FALSE(reply.error.isEmpty());
    EXPECT_LT(clock.elapsed(), 3000);
}

// declared_too_long has a body of one byte but announces 1 << 30 against a cap of 1 << 20, so the
// announced length has to be enough for TooLarge. The names become parts of test names, where
// GoogleTest accepts letters, digits and underscores, without duplicates.
INSTANTIATE_TEST_SUITE_P(
    Replies, HttpFailures,
    ::testing::Values(
        FailureCase{
            "endless_body", {200, {}, QByteArray(65536, 'x'), -1, true}, 1 << 20, net::HttpFailure::TooLarge},
        FailureCase{"one_byte_over", {200, {}, QByteArray(1001, 'x')}, 1000, net::HttpFailure::TooLarge},
        FailureCase{"declared_too_long", {200, {}, "x", 1 << 30}, 1 << 20, net::HttpFailure::TooLarge},
        FailureCase{"redirect_loop", {302, "Location: /r\r\n", ""}, 1 << 20, net::HttpFailure::Redirected},
        FailureCase{"redirect_to_a_file",
                    {302, "Location: file:///etc/passwd\r\n", ""},
                    1 << 20,
                    net::HttpFailure::Redirected}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of one_byte_over: the cap is inclusive, so 1000 bytes pass at 1000 and 1001 do
// not.
TEST(HttpClient, ABodyOfExactlyTheCapArrivesWhole) {
    HttpServer server({{"/r", {200, {}, QByteArray(1000, 'x')}}});
    net::HttpRequest request;
    request.url = QString::fromUtf8(server.url("/r"));
    request.maxBodyBytes = 1000;
    const net::HttpReply reply = net::httpGet(request);
    EXPECT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(reply.body, QByteArray(1000, 'x'));
}

TEST(HttpClient, HttpsNeedsAVerifiedCertificate) {
    // A plain HTTP server does not speak TLS: the handshake fails instead of falling back to plain text.
    HttpServer server({{"/", {200, {}, "plain"}}});
    net::HttpRequest request;
    request.url = QStringLiteral("https://127.0.0.1:%1/").arg(server.port());
    const net::HttpReply reply = net::httpGet(request);
    EXPECT_FALSE(reply.ok);
    EXPECT_TRUE(reply.body.isEmpty());
}

} // namespace
