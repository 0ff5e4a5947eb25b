#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace net {

// One GET request over HTTP or HTTPS (certificates and host names verified).
struct HttpRequest {
    QString url;
    QList<QByteArray> headers;     // "Name: value" lines sent as they are
    int connectTimeoutMs = 3000;   // to establish the connection
    int responseTimeoutMs = 10000; // the longest pause in the reply
    bool followRedirects = true;
    bool acceptCookies = true;
    // Told of the transfer as it goes (the expected size, 0 while unknown, and the bytes received so far), on
    // the calling thread; false ends the transfer as aborted.
    std::function<bool(qint64 total, qint64 received)> progress;
};

struct HttpReply {
    bool ok = false; // a reply arrived, whatever its status
    long status = 0; // the final HTTP status
    QByteArray body;
    QString error;        // why no reply arrived
    bool aborted = false; // the progress function ended the transfer
};

// Sends the request and waits for the whole reply on the calling thread. Only http and https are used,
// redirects included. Never throws.
HttpReply httpGet(const HttpRequest& request);

// The client's own product identification, "libcurl/<version>".
QByteArray httpUserAgent();

} // namespace net
