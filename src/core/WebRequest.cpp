/*
 * Fetches a web text by GET with fixed headers and short connect and response limits, under the
 * caller's total limit.
 */
#include "core/WebRequest.h"

#include "core/ErrorLog.h"
#include "platform/net/HttpGet.h"

QString HttpGet(const QString& url, int totalTimeoutMs) {
    net::HttpRequest request;
    request.url = url;
    request.headers = {"Accept: application/json;", "Accept-Charset: UTF-8", "Accept-Encoding: UTF-8",
                       "Accept-Language: zh-CN", "Content-Type: application/json;UTF-8;"};
    request.connectTimeoutMs = 3000;
    request.responseTimeoutMs = 10000;
    request.totalTimeoutMs = totalTimeoutMs;
    request.maxBodyBytes = WebTextMaxBytes;
    const net::HttpReply reply = net::httpGet(request);
    if (!reply.ok) {
        WriteErrorLog(0, -1, -1, QStringLiteral("W_10001"), reply.error);
        // An empty body gives an empty text too; only the log tells a failure apart.
        return {};
    }
    return QString::fromUtf8(reply.body);
}
