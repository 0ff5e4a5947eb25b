#pragma once

#include <QString>

namespace net {

enum class IpFamily { None, V4, V6 };

// Whether the text is a numeric IPv4 or IPv6 address (as inet_pton reads it), and which.
IpFamily ipLiteralFamily(const QString& host);

} // namespace net
