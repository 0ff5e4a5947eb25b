/*
 * Performs one blocking GET through libcurl and returns the status and body, or a failure kind
 * with a text. httpGet sets up a single curl handle once, then loops over the hops: each pass sets
 * the address and the time still left, runs the transfer, sorts its result, and has
 * refusedRedirect judge the next address before it is requested. The callbacks work through
 * pointers, appendBody into the reply under construction and reportProgress into the caller's
 * request, so both must outlive the transfer.
 */
#include "platform/net/HttpGet.h"

#include "platform/net/CurlLibrary.h"

#include <QElapsedTimer>
#include <QUrl>

#include <memory>

namespace net {

namespace {

constexpr int MaxRedirects = 10;

// The body of one reply, bounded.
struct Body {
    QByteArray* bytes;
    qint64 limit;
    bool overflow = false;
};

// A short count makes curl stop with a write error; the overflow flag lets httpGet tell this case
// from other failures. A piece that does not fit is refused whole: with a limit of 10 and 8 bytes
// held, 2 more are taken, 3 are not.
size_t appendBody(char* data, size_t size, size_t count, void* target) {
    auto* body = static_cast<Body*>(target);
    const qint64 n = qint64(size * count);
    if (body->bytes->size() + n > body->limit) {
        body->overflow = true;
        return 0; // ends the transfer
    }
    body->bytes->append(data, qsizetype(n));
    return size * count;
}

// curl goes on at 0 and aborts at any other value, hence the inverted result.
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

// curl copies each string, so the list does not depend on the caller's byte arrays. No headers
// give a null list, which curl takes as nothing to add.
curl_slist* headerList(const QList<QByteArray>& headers) {
    curl_slist* list = nullptr;
    for (const QByteArray& h : headers)
        list = Curl().slist_append(list, h.constData());
    return list;
}

// Six significant digits without trailing zeros: 60000 gives "60", 1500 gives "1.5".
QString secondsText(int ms) {
    return QString::number(ms / 1000.0, 'g', 6);
}

// Why a redirect from `from` to `to` is not followed; "" when it is.
QString refusedRedirect(const QUrl& from, const QUrl& to, const QString& host, bool keepHost) {
    const QString scheme = to.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QStringLiteral("转向了不允许的协议：") + to.scheme();
    if (keepHost && to.host().compare(host, Qt::CaseInsensitive) != 0)
        return QStringLiteral("转向了其他网站：") + to.host();
    // Only the step down is refused; http to https on the same host passes.
    if (keepHost && from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
        scheme == QLatin1String("http"))
        return QStringLiteral("从 https 转向了 http：") + to.toString();
    return {};
}

HttpReply failed(HttpFailure failure, const QString& error) {
    HttpReply reply;
    reply.failure = failure;
    reply.error = error;
    return reply;
}

} // namespace

QByteArray httpUserAgent() {
    if (!Curl().loaded)
        return QByteArrayLiteral("libcurl");
    return QByteArray("libcurl/") + Curl().version_info(CURLVERSION_NOW)->version;
}

HttpReply httpGet(const HttpRequest& request) {
    if (!Curl().loaded)
        return failed(HttpFailure::Transport, Curl().error);
    std::unique_ptr<CURL, CurlDeleter> curl(Curl().easy_init());
    if (!curl)
        return failed(HttpFailure::Transport, QStringLiteral("curl_easy_init failed"));
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<curl_slist, ListDeleter> headers(headerList(request.headers));
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray agent = httpUserAgent();
    HttpReply reply;
    Body body{&reply.body, request.maxBodyBytes};
    CURL* c = curl.get();
    Curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(c, CURLOPT_HTTPGET, 1L);
    Curl().easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    Curl().easy_setopt(c, CURLOPT_USERAGENT, agent.constData());
    // Redirects are followed here, one hop at a time, so that each target is checked first.
    Curl().easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // The cookies live in the handle, which all hops share, so one set by a redirect can go along
    // with the next request.
    if (request.acceptCookies)
        Curl().easy_setopt(c, CURLOPT_COOKIEFILE, "");
    Curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs));
    // No byte for the response time-out ends the transfer.
    Curl().easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // curl takes whole seconds here, so the value is rounded up: 10001 ms becomes 11. Rounding
    // down would turn 500 ms into 0, which switches the check off.
    Curl().easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long((request.responseTimeoutMs + 999) / 1000));
    // A declared length over the limit ends the transfer before the body.
    Curl().easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBodyBytes));
    Curl().easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its time-outs, which matters in a program with several
    // threads.
    Curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    Curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, appendBody);
    Curl().easy_setopt(c, CURLOPT_WRITEDATA, &body);
    if (request.progress) {
        Curl().easy_setopt(c, CURLOPT_XFERINFOFUNCTION, reportProgress);
        Curl().easy_setopt(c, CURLOPT_XFERINFODATA, &request);
        // curl leaves the progress function uncalled unless this option is cleared.
        Curl().easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    }
    const QString timedOut = QStringLiteral("请求在 %1 秒内未完成").arg(secondsText(request.totalTimeoutMs));
    // Every hop is compared with this first host, while the https check uses current, which moves
    // along the chain.
    const QString host = QUrl(request.url).host();
    QUrl current(request.url);
    QByteArray url = request.url.toUtf8();
    for (int hop = 0;; ++hop) {
        // All hops draw on one budget: after 12000 ms of 60000, the next gets 48000. The check
        // below must come first, since curl reads a time-out of 0 as no limit.
        const qint64 left = request.totalTimeoutMs - clock.elapsed();
        if (left <= 0)
            return failed(HttpFailure::TimedOut, timedOut);
        Curl().easy_setopt(c, CURLOPT_URL, url.constData());
        Curl().easy_setopt(c, CURLOPT_TIMEOUT_MS, long(left));
        // Drops the body of the redirect before, so that the limit counts for each hop alone and
        // only the final body is returned.
        reply.body.clear();
        errorText[0] = 0;
        const CURLcode rc = Curl().easy_perform(c);
        // Must precede the general check, where an overflow would pass for a transport error.
        if (body.overflow || rc == CURLE_FILESIZE_EXCEEDED)
            return failed(HttpFailure::TooLarge,
                          QStringLiteral("回复大于 %1 字节的上限").arg(request.maxBodyBytes));
        if (rc == CURLE_ABORTED_BY_CALLBACK)
            return failed(HttpFailure::Aborted, QString::fromUtf8(Curl().easy_strerror(rc)));
        // curl's clock starts after ours: the whole time has passed when its limit ends the transfer.
        if (rc == CURLE_OPERATION_TIMEDOUT && clock.elapsed() + 100 >= request.totalTimeoutMs)
            return failed(HttpFailure::TimedOut, timedOut);
        // Connect and low-speed time-outs carry the same curl code as the total limit; those that
        // come early end up here.
        if (rc != CURLE_OK)
            return failed(HttpFailure::Transport,
                          QString::fromUtf8(errorText[0] ? errorText : Curl().easy_strerror(rc)));
        Curl().easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
        // curl gives an absolute address even for a relative Location header. The text belongs to
        // the handle, so it is copied before the next transfer.
        char* location = nullptr;
        Curl().easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
        if (!request.followRedirects || !location || reply.status < 300 || reply.status > 399) {
            reply.ok = true;
            return reply;
        }
        const QUrl next(QString::fromUtf8(location));
        // hop is 0 for the first request, so ten redirects are followed and the eleventh fails.
        if (hop + 1 > MaxRedirects)
            return failed(HttpFailure::Redirected, QStringLiteral("转向次数超过 %1 次").arg(MaxRedirects));
        const QString refused = refusedRedirect(current, next, host, request.redirectsKeepHost);
        if (!refused.isEmpty())
            return failed(HttpFailure::Redirected, refused);
        url = location;
        current = next;
    }
}

} // namespace net
