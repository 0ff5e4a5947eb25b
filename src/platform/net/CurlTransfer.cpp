#include "platform/net/CurlTransfer.h"

#include <QRegularExpression>
#include <QStringList>

#include "platform/net/CurlLibrary.h"
#include "platform/net/IpAddress.h"
#include "platform/net/TransferFailure.h"

namespace net {

namespace {

long seconds(int ms) {
    return long((ms + 999) / 1000);
}

int lowSpeedTime(const ServerAccount& account) {
    return account.lowSpeedTimeMs > 0 ? account.lowSpeedTimeMs : account.responseTimeoutMs;
}

// The commands whose verb is kept; a line that is none of them (the Base64 lines of a login) is not.
const QList<QByteArray> KnownCommands = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "USER",
                                         "PASS", "PBSZ", "PROT",     "PWD",  "CWD",  "OPTS", "TYPE", "PASV",
                                         "EPSV", "STOR", "RNFR",     "RNTO", "DELE", "NLST"};

int watch(CURL*, curl_infotype type, char* data, size_t size, void* transfer) {
    auto* t = static_cast<CurlTransfer*>(transfer);
    if (type == CURLINFO_HEADER_IN)
        t->noteReply(QByteArray(data, qsizetype(size)));
    else if (type == CURLINFO_HEADER_OUT)
        t->noteCommand(QByteArray(data, qsizetype(size)));
    return 0;
}

// The code of a reply line ("530 Login incorrect."); 0 for none.
int replyCode(const QByteArray& line) {
    bool ok = false;
    const int code = line.left(3).toInt(&ok);
    return ok && code >= 100 && code < 600 ? code : 0;
}

} // namespace

bool isValidHost(const QString& host) {
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,62})(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,62}))*\\.?$"));
    if (host.size() > 253)
        return false;
    return name.match(host).hasMatch() || ipLiteralFamily(host) != IpFamily::None;
}

QByteArray serverUrl(const char* scheme, const ServerAccount& account) {
    const bool v6 = ipLiteralFamily(account.host) == IpFamily::V6;
    const QByteArray host = v6 ? "[" + account.host.toLatin1() + "]" : account.host.toLatin1();
    return QByteArray(scheme) + "://" + host + ":" + QByteArray::number(account.port) + "/";
}

QString noTlsText() {
    return QStringLiteral("服务器不支持加密连接(TLS)，为保护密码未登录，也未发送任何内容");
}

QString untrustedCertificateText() {
    return QStringLiteral("服务器的证书未通过验证（不受信任、已过期或与服务器地址不符），连接已中断，"
                          "未登录，也未发送任何内容");
}

QString unreadableCertificatesText() {
    return QStringLiteral("无法读取受信任证书文件，未连接服务器，也未发送任何内容");
}

QString tooSlowText(int lowSpeedBytesPerSecond, int seconds, int totalSeconds) {
    QString limit = QStringLiteral("%1秒内每秒不足%2字节").arg(seconds).arg(lowSpeedBytesPerSecond);
    if (totalSeconds > 0)
        limit += QStringLiteral("，或超过%1秒").arg(totalSeconds);
    return QStringLiteral("与服务器的传输太慢（%1），已中断").arg(limit);
}

QString TransferResult::shownText() const {
    return reply.isEmpty() ? error : error + QStringLiteral("（服务器回答：") + reply + QStringLiteral("）");
}

QString TransferResult::logText() const {
    return detail.isEmpty() ? shownText()
                            : shownText() + QStringLiteral("（") + detail + QStringLiteral("）");
}

CurlTransfer::CurlTransfer() : m_curl(Curl().loaded ? Curl().easy_init() : nullptr) {}

CurlTransfer::~CurlTransfer() {
    if (!Curl().loaded)
        return;
    Curl().easy_cleanup(m_curl);
    for (curl_slist* list : m_lists)
        Curl().slist_free_all(list);
}

void CurlTransfer::noteReply(const QByteArray& lines) {
    if (m_leaving)
        return;
    for (const QByteArray& line : lines.split('\n'))
        if (!line.trimmed().isEmpty())
            m_reply = line.trimmed().left(300);
}

void CurlTransfer::noteCommand(const QByteArray& line) {
    const QByteArray verb = line.trimmed().split(' ').value(0).toUpper();
    // The farewell after a failure says nothing of the failure.
    m_leaving = m_leaving || verb == "QUIT";
    if (!m_leaving && KnownCommands.contains(verb)) {
        m_command = QString::fromLatin1(verb);
        m_reply.clear();
    }
}

void CurlTransfer::setAccount(const ServerAccount& account, const char* protocols) {
    CURL* c = m_curl;
    m_protocol = QString::fromLatin1(protocols).section(QLatin1Char(','), 0, 0);
    Curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
    Curl().easy_setopt(c, CURLOPT_DEBUGFUNCTION, watch);
    Curl().easy_setopt(c, CURLOPT_DEBUGDATA, this);
    Curl().easy_setopt(c, CURLOPT_VERBOSE, 1L);
    Curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(c, CURLOPT_ERRORBUFFER, m_error);
    if (!account.username.isEmpty()) {
        Curl().easy_setopt(c, CURLOPT_USERNAME, account.username.toUtf8().constData());
        Curl().easy_setopt(c, CURLOPT_PASSWORD, account.password.toUtf8().constData());
    }
    Curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(account.connectTimeoutMs));
    Curl().easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds(account.responseTimeoutMs));
    Curl().easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, long(qMax(account.lowSpeedBytesPerSecond, 1)));
    Curl().easy_setopt(c, CURLOPT_LOW_SPEED_TIME, seconds(lowSpeedTime(account)));
    if (account.totalTimeoutMs > 0)
        Curl().easy_setopt(c, CURLOPT_TIMEOUT_MS, long(account.totalTimeoutMs));
    m_limits = account;
    m_limits.password.clear();
    // A login goes only over TLS: a server that does not offer it is left before the login. Without one, TLS
    // whenever the server offers it. Either way with a verified certificate and host name.
    m_loginNeedsTls = !account.username.isEmpty();
    Curl().easy_setopt(c, CURLOPT_USE_SSL, long(m_loginNeedsTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    Curl().easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!account.caFile.isEmpty())
        Curl().easy_setopt(c, CURLOPT_CAINFO, account.caFile.toLocal8Bit().constData());
}

curl_slist* CurlTransfer::keepList(const QList<QByteArray>& lines) {
    curl_slist* list = nullptr;
    if (!Curl().loaded)
        return list;
    for (const QByteArray& line : lines)
        list = Curl().slist_append(list, line.constData());
    m_lists << list;
    return list;
}

TransferResult CurlTransfer::perform() {
    if (!m_curl)
        return {false, Curl().loaded ? QStringLiteral("网络库初始化失败") : Curl().error, {}, {}, 0, {}};
    const CURLcode rc = Curl().easy_perform(m_curl);
    if (rc == CURLE_OK)
        return {true, {}, {}, {}, 0, {}};
    if (rc == CURLE_USE_SSL_FAILED && m_loginNeedsTls)
        return {false, noTlsText(), {}, {}, int(rc), m_command};
    const QString library = QString::fromUtf8(m_error[0] ? m_error : Curl().easy_strerror(rc));
    // A server that answered, and then sent or took the data too slowly, is told apart from one that never
    // answered.
    static const QStringList DataCommands{QStringLiteral("STOR"), QStringLiteral("NLST"),
                                          QStringLiteral("DATA")};
    if (rc == CURLE_OPERATION_TIMEDOUT && DataCommands.contains(m_command))
        return {false,
                tooSlowText(qMax(m_limits.lowSpeedBytesPerSecond, 1), int(seconds(lowSpeedTime(m_limits))),
                            int(seconds(m_limits.totalTimeoutMs))),
                library,
                {},
                int(rc),
                m_command};
    const int code = replyCode(m_reply);
    return {false,   transferFailureText(rc, m_protocol, m_command, code),
            library, code >= 400 ? QString::fromUtf8(m_reply) : QString(),
            int(rc), m_command};
}

} // namespace net
