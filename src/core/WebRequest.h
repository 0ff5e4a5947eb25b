#pragma once

#include <QString>

// The largest text HttpGet takes: 1 MB.
inline constexpr qint64 WebTextMaxBytes = 1024 * 1024;

// Fetches a text resource: the reply body decoded as UTF-8, whatever the reply's status (an error page
// included), or "" when no reply arrived; that failure is logged "W_10001" with the reason. Connection
// time-out 3 s, at most 10 s without a byte of the reply, the whole request within totalTimeoutMs and a body
// of at most WebTextMaxBytes; redirects are followed on the address's own host only, cookies kept for the
// request, certificates verified for https. Blocks the calling thread; runs on any thread; never throws.
QString HttpGet(const QString& url, int totalTimeoutMs = 30000);
