#include "platform/net/HttpGet.h"

#include "platform/net/CurlLibrary.h"

#include <memory>

namespace net {

namespace {

size_t appendBody(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

int reportProgress(void* request, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    const auto& progress = static_cast<const HttpRequest*>(request)->progress;
    return progress(qint64(total), qint64(received)) ? 0 : 1;
}

struct CurlDeleter {
    void operator()(CURL* c) const { Curl().easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { Curl().slist_free_all(l); }
};

curl_slist* headerList(const QList<QByteArray>& headers) {
    curl_slist* list = nullptr;
    for (const QByteArray& h : headers)
        list = Curl().slist_append(list, h.constData());
    return list;
}

} // namespace

QByteArray httpUserAgent() {
    if (!Curl().loaded)
        return QByteArrayLiteral("libcurl");
    return QByteArray("libcurl/") + Curl().version_info(CURLVERSION_NOW)->version;
}

HttpReply httpGet(const HttpRequest& request) {
    HttpReply reply;
    if (!Curl().loaded) {
        reply.error = Curl().error;
        return reply;
    }
    std::unique_ptr<CURL, CurlDeleter> curl(Curl().easy_init());
    if (!curl) {
        reply.error = QStringLiteral("curl_easy_init failed");
        return reply;
    }
    std::unique_ptr<curl_slist, ListDeleter> headers(headerList(request.headers));
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.url.toUtf8();
    const QByteArray agent = httpUserAgent();
    CURL* c = curl.get();
    Curl().easy_setopt(c, CURLOPT_URL, url.constData());
    Curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(c, CURLOPT_HTTPGET, 1L);
    Curl().easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    Curl().easy_setopt(c, CURLOPT_USERAGENT, agent.constData());
    Curl().easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    Curl().easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    if (request.acceptCookies)
        Curl().easy_setopt(c, CURLOPT_COOKIEFILE, "");
    Curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs));
    // No byte for the response time-out ends the transfer.
    Curl().easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long((request.responseTimeoutMs + 999) / 1000));
    Curl().easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    Curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    Curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, appendBody);
    Curl().easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);
    if (request.progress) {
        Curl().easy_setopt(c, CURLOPT_XFERINFOFUNCTION, reportProgress);
        Curl().easy_setopt(c, CURLOPT_XFERINFODATA, &request);
        Curl().easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    }
    const CURLcode rc = Curl().easy_perform(c);
    if (rc != CURLE_OK) {
        reply.body.clear();
        reply.aborted = rc == CURLE_ABORTED_BY_CALLBACK;
        reply.error = QString::fromUtf8(errorText[0] ? errorText : Curl().easy_strerror(rc));
        return reply;
    }
    Curl().easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    reply.ok = true;
    return reply;
}

} // namespace net
