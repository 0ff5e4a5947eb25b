#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace net {

// One GET request over HTTP or HTTPS (certificates and host names verified).
struct HttpRequest {
    QString url;
    QList<QByteArray> headers;              // "Name: value" lines sent as they are
    int connectTimeoutMs = 3000;            // to establish the connection
    int responseTimeoutMs = 10000;          // the longest pause in the reply
    int totalTimeoutMs = 60000;             // the whole request, redirects included
    qint64 maxBodyBytes = 16 * 1024 * 1024; // the largest body taken; a larger one fails the request
    bool followRedirects = true;
    // Redirects are followed only to the host of the first address, and never from https to http.
    bool redirectsKeepHost = true;
    bool acceptCookies = true;
    // Told of the transfer as it goes (the expected size, 0 while unknown, and the bytes received so far), on
    // the calling thread; false ends the transfer as aborted.
    std::function<bool(qint64 total, qint64 received)> progress;
};

enum class HttpFailure {
    None,
    Transport,  // no connection, a broken or refused reply, a pause longer than the response time-out
    Aborted,    // the progress function ended the transfer
    TooLarge,   // the body is larger than maxBodyBytes
    TimedOut,   // the request took longer than totalTimeoutMs
    Redirected, // a redirect left the host, the protocols or the number of hops allowed
};

struct HttpReply {
    bool ok = false; // a reply arrived, whatever its status
    long status = 0; // the final HTTP status
    QByteArray body;
    QString error; // why no reply arrived
    HttpFailure failure = HttpFailure::None;
};

// Sends the request and waits for the whole reply on the calling thread. Only http and https are used,
// redirects included. Never throws.
HttpReply httpGet(const HttpRequest& request);

// The client's own product identification, "libcurl/<version>".
QByteArray httpUserAgent();

} // namespace net
