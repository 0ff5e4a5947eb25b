/*
 * Checks how a mail server's host text is classified and turned into a URL. Each case goes through
 * ipLiteralFamily and isValidHost, and a valid host also through serverUrl with port 25.
 */
#include "platform/net/CurlTransfer.h"
#include "platform/net/IpAddress.h"

#include <gtest/gtest.h>

namespace {

using net::IpFamily;

struct AddressCase {
    const char* host;
    IpFamily family;
    bool validHost;
    const char* url; // serverUrl("smtp", host:25)
};

class ServerAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServerAddress, NumericAddressesAndNamesAreTold) {
    const AddressCase& c = GetParam();
    const QString host = QString::fromUtf8(c.host);
    EXPECT_EQ(net::ipLiteralFamily(host), c.family);
    EXPECT_EQ(net::isValidHost(host), c.validHost);
    // For an invalid host the url field is unused, which is why those cases leave it empty.
    if (c.validHost) {
        net::ServerAccount account;
        account.host = host;
        account.port = 25;
        EXPECT_EQ(net::serverUrl("smtp", account), QByteArray(c.url));
    }
}

// IPv6 addresses are given bare and get their brackets in serverUrl, since the colons would
// otherwise run into the port; a host that already has brackets is invalid. "1.2.3" lacks a fourth
// part, so it counts as a name.
INSTANTIATE_TEST_SUITE_P(
    Hosts, ServerAddress,
    ::testing::Values(AddressCase{"127.0.0.1", IpFamily::V4, true, "smtp://127.0.0.1:25/"},
                      AddressCase{"::1", IpFamily::V6, true, "smtp://[::1]:25/"},
                      AddressCase{"2001:db8::25", IpFamily::V6, true, "smtp://[2001:db8::25]:25/"},
                      AddressCase{"mail.example.com", IpFamily::None, true, "smtp://mail.example.com:25/"},
                      AddressCase{"1.2.3", IpFamily::None, true, "smtp://1.2.3:25/"},
                      AddressCase{"[::1]", IpFamily::None, false, ""},
                      AddressCase{"mail example.com", IpFamily::None, false, ""},
                      AddressCase{"::1/evil", IpFamily::None, false, ""},
                      AddressCase{"", IpFamily::None, false, ""}));

} // namespace
