/*
 * Classifies a host text by letting inet_pton parse it, with no name lookup.
 */
#include "platform/net/IpAddress.h"

#include <arpa/inet.h>

namespace net {

IpFamily ipLiteralFamily(const QString& host) {
    const QByteArray text = host.toLatin1();
    if (text.isEmpty() || text.size() != host.size())
        return IpFamily::None;
    // Large enough for either family; only the parse result matters.
    unsigned char address[16];
    if (::inet_pton(AF_INET, text.constData(), address) == 1)
        return IpFamily::V4;
    if (::inet_pton(AF_INET6, text.constData(), address) == 1)
        return IpFamily::V6;
    return IpFamily::None;
}

} // namespace net
