#include "platform/net/CurlTransfer.h"

#include <QHostAddress>
#include <QRegularExpression>

#include <curl/curl.h>
#include <mutex>

namespace net {

namespace {

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long seconds(int ms) {
    return long((ms + 999) / 1000);
}

} // namespace

bool isValidHost(const QString& host) {
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,62})(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,62}))*\\.?$"));
    if (host.size() > 253)
        return false;
    return name.match(host).hasMatch() || !QHostAddress(host).isNull();
}

QByteArray serverUrl(const char* scheme, const ServerAccount& account) {
    const bool v6 = QHostAddress(account.host).protocol() == QAbstractSocket::IPv6Protocol;
    const QByteArray host = v6 ? "[" + account.host.toLatin1() + "]" : account.host.toLatin1();
    return QByteArray(scheme) + "://" + host + ":" + QByteArray::number(account.port) + "/";
}

CurlTransfer::CurlTransfer() {
    initialiseOnce();
    m_curl = curl_easy_init();
}

CurlTransfer::~CurlTransfer() {
    curl_easy_cleanup(m_curl);
    for (curl_slist* list : m_lists)
        curl_slist_free_all(list);
}

void CurlTransfer::setAccount(const ServerAccount& account, const char* protocols) {
    CURL* c = m_curl;
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_error);
    if (!account.username.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, account.username.toUtf8().constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, account.password.toUtf8().constData());
    }
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(account.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds(account.responseTimeoutMs));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, seconds(account.responseTimeoutMs));
    // TLS whenever the server offers it, and then with a verified certificate and host name.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!account.caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, account.caFile.toLocal8Bit().constData());
}

curl_slist* CurlTransfer::keepList(const QList<QByteArray>& lines) {
    curl_slist* list = nullptr;
    for (const QByteArray& line : lines)
        list = curl_slist_append(list, line.constData());
    m_lists << list;
    return list;
}

TransferResult CurlTransfer::perform() {
    if (!m_curl)
        return {false, QStringLiteral("curl_easy_init failed")};
    const CURLcode rc = curl_easy_perform(m_curl);
    if (rc == CURLE_OK)
        return {true, {}};
    return {false, QString::fromUtf8(m_error[0] ? m_error : curl_easy_strerror(rc))};
}

} // namespace net
