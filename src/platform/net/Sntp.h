#pragma once

#include <QDateTime>
#include <QString>

namespace net {

// The answer of a time server to one SNTP request (RFC 4330).
struct SntpResult {
    bool ok = false;
    QString error;
    // Server time minus local time, in milliseconds, corrected for the time the request travelled.
    qint64 offsetMs = 0;
    qint64 roundTripMs = 0;
};

// Asks the time server (host name or address, UDP) once and waits up to timeoutMs for its answer on the
// calling thread; needs no event loop. An answer counts only when it comes from that server, answers this
// request, and the server is synchronised. Never throws.
SntpResult querySntp(const QString& host, quint16 port = 123, int timeoutMs = 10000);

} // namespace net
