#pragma once

#include <QString>

// Fetches a text resource: the reply body decoded as UTF-8, whatever the reply's status (an error page
// included), or "" when no reply arrived; that failure is logged "W_10001" with the reason. Connection
// time-out 3 s, at most 10 s without a byte of the reply; redirects are followed, cookies kept for the
// request, certificates verified for https. Blocks the calling thread; runs on any thread; never throws.
QString HttpGet(const QString& url);
