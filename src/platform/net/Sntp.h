#pragma once

#include <QDateTime>
#include <QString>

namespace net {

// The answer of a time server to one SNTP request (RFC 4330).
struct SntpResult {
    bool ok = false;
    QString error; // why no time was found
    // Server time minus local time, in milliseconds, corrected for the time the request travelled.
    qint64 offsetMs = 0;
    qint64 roundTripMs = 0;
};

// Asks the time server (host name or address, UDP) once and waits up to timeoutMs for its answer on the
// calling thread; needs no event loop. An answer counts only as the client rules of SNTP have it: it comes
// from that server, echoes the request's random transmit stamp, is a server's (mode 4) of stratum 1 to 15
// without the alarm leap indicator, carries receive and transmit stamps, and the server held the request no
// longer than it travelled. Stamps are read in the NTP era nearest the local clock. The reason of a failure
// is in Chinese, for the operator. Never throws.
SntpResult querySntp(const QString& host, quint16 port = 123, int timeoutMs = 10000);

} // namespace net
