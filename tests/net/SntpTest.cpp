/*
 * Runs net::querySntp against a scripted responder on the loopback address and checks the offset,
 * the round trip and the error it returns. The responder is built with a kind of answer and a
 * clock shift in milliseconds, and the query goes to the port it reports. A good answer has to
 * give an offset close to the shift, while a closed port, an unknown host and each altered answer
 * have to give ok == false with an error text.
 */
#include "platform/net/Sntp.h"
#include "support/LocalServers.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using kvxtest::SntpResponder;

TEST(Sntp, OffsetOfTheServerClockIsMeasured) {
    SntpResponder server(SntpResponder::Answer::Good, 3600 * 1000);
    const net::SntpResult result = net::querySntp(QStringLiteral("127.0.0.1"), server.port(), 2000);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // The shift is 3600 * 1000 = 3600000 ms; the tolerance of 200 ms covers delays on the way, so
    // 3599800 to 3600200 passes.
    EXPECT_NEAR(double(result.offsetMs), 3600000.0, 200.0);
    EXPECT_GE(result.roundTripMs, 0);
}

TEST(Sntp, ServerBehindTheLocalClockGivesANegativeOffset) {
    SntpResponder server(SntpResponder::Answer::Good, -90 * 1000);
    const net::SntpResult result = net::querySntp(QStringLiteral("127.0.0.1"), server.port(), 2000);
    ASSERT_TRUE(result.ok);
    EXPECT_NEAR(double(result.offsetMs), -90000.0, 200.0);
}

TEST(Sntp, ClosedPortOrUnknownHostGivesAnError) {
    quint16 closedPort = 0;
    {
        // The responder lives only in this block. The queries below rely on its port being closed
        // again once the block ends, so the number is copied out first.
        SntpResponder gone(SntpResponder::Answer::Silent);
        closedPort = gone.port();
    }
    // The top-level domain .invalid is reserved and never resolves, so the second host fails in
    // the name lookup, before the port matters.
    for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("no-such-host.invalid")}) {
        const net::SntpResult result = net::querySntp(host, closedPort, 500);
        EXPECT_FALSE(result.ok) << host.toStdString();
        EXPECT_FALSE(result.error.isEmpty()) << host.toStdString();
    }
}

// The socket's and the resolver's failures are said in Chinese.
TEST(Sntp, AClosedPortAndAnUnknownHostAreSaidInChinese) {
    quint16 closedPort = 0;
    {
        SntpResponder gone(SntpResponder::Answer::Silent);
        closedPort = gone.port();
    }
    // The texts are compared whole: the lookup error quotes the host name asked for, the refused
    // connection does not name the host.
    const struct {
        QString host;
        QString error;
    } cases[] = {
        {QStringLiteral("127.0.0.1"), QStringLiteral("时间服务器拒绝连接：它的时间服务端口没有开放")},
        {QStringLiteral("no-such-host.invalid"),
         QStringLiteral("找不到时间服务器“no-such-host.invalid”：请检查服务器名称和网络连接")},
    };
    for (const auto& c : cases) {
        const net::SntpResult result = net::querySntp(c.host, closedPort, 1000);
        EXPECT_FALSE(result.ok) << c.host.toStdString();
        EXPECT_EQ(result.error, c.error) << c.host.toStdString();
    }
}

// NTP seconds wrap in February 2036; a server's time after that is read in the era of the local clock,
// not as a time in 1900.
TEST(Sntp, AServerTimeAfter2036IsReadInTheEraAroundTheLocalClock) {
    // The shift is the distance from now to noon UTC on 1 June 2037, so the responder's clock lies
    // past the wrap on whatever day the test runs. Read in the wrong era, the offset would be off
    // by 2^32 seconds, about 136 years.
    const qint64 toMid2037 = QDateTime(QDate(2037, 6, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch() -
                             QDateTime::currentMSecsSinceEpoch();
    SntpResponder server(SntpResponder::Answer::Good, toMid2037);
    const net::SntpResult result = net::querySntp(QStringLiteral("127.0.0.1"), server.port(), 2000);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_NEAR(double(result.offsetMs), double(toMid2037), 200.0);
}

// The name becomes the last part of the test's name, so it has to be unique and made of letters,
// digits and underscores, as GoogleTest demands.
struct RefusedCase {
    const char* name;
    SntpResponder::Answer answer;
};

class SntpRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(SntpRefused, AnswerThatCannotBeTrustedGivesNoTime) {
    SntpResponder server(GetParam().answer, 3600 * 1000);
    const net::SntpResult result = net::querySntp(QStringLiteral("127.0.0.1"), server.port(), 300);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    // One query sends one request: neither a refused answer nor the 300 ms timeout may lead to a
    // second one.
    EXPECT_EQ(server.requests(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SntpRefused,
    ::testing::Values(RefusedCase{"silent_server", SntpResponder::Answer::Silent},
                      RefusedCase{"answer_to_another_request", SntpResponder::Answer::WrongRequest},
                      RefusedCase{"unsynchronised_server", SntpResponder::Answer::Unsynchronised},
                      RefusedCase{"broadcast_mode", SntpResponder::Answer::Broadcast},
                      RefusedCase{"stratum_0", SntpResponder::Answer::NoStratum},
                      RefusedCase{"stratum_16", SntpResponder::Answer::Stratum16},
                      RefusedCase{"leap_indicator_3", SntpResponder::Answer::LeapAlarm},
                      RefusedCase{"receive_stamp_0", SntpResponder::Answer::NoReceiveTime},
                      RefusedCase{"transmit_stamp_0", SntpResponder::Answer::NoTransmitTime},
                      RefusedCase{"held_longer_than_the_trip", SntpResponder::Answer::HeldTooLong}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
