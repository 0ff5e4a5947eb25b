#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

typedef void CURL;
struct curl_slist;

namespace net {

// A server reached with a user name and password (SMTP, FTP).
struct ServerAccount {
    QString host;
    int port = 0;
    QString username;
    QString password;
    int connectTimeoutMs = 5000;
    int responseTimeoutMs = 5000; // the longest wait for a reply or for the next byte
    // PEM certificates trusted instead of the system's ones; empty for the system's.
    QString caFile;
    // Implicit TLS from the first byte (SMTP: always on port 465); otherwise STARTTLS (FTP: AUTH TLS), which
    // a transfer with a user name requires and one without takes when the server offers it.
    bool implicitTls = false;
    // A transfer slower than this many bytes a second over lowSpeedTimeMs (0: responseTimeoutMs) ends (1:
    // only one that stalls).
    int lowSpeedBytesPerSecond = 1;
    int lowSpeedTimeMs = 0;
    // The longest a whole transfer may take, connection and login included; 0 for no bound.
    int totalTimeoutMs = 0;
};

// Whether a transfer succeeded, and why not. The reason never holds the password. Where the reason is our
// own text for a failure the library describes, detail keeps the library's text for the error log, and
// reply the server's own last reply where it refused something.
struct TransferResult {
    bool ok = false;
    QString error;
    QString detail;
    QString reply;
    int code = 0;    // the library's result code
    QString command; // the verb of the last command sent ("" none)
    // The reason with the server's reply behind it, as the operator is told.
    QString shownText() const;
    // The reason with the server's reply and the library's text behind it, as the error log keeps it.
    QString logText() const;
};

// True for a host name, an IPv4 address or an IPv6 address: nothing that could change the address the
// client builds from it.
bool isValidHost(const QString& host);
// "scheme://host:port/" with an IPv6 address in brackets.
QByteArray serverUrl(const char* scheme, const ServerAccount& account);
// Why a transfer with a login ended at a server that offers no TLS.
QString noTlsText();
// Why a transfer ended at a server whose certificate did not check out (untrusted, expired, another name).
QString untrustedCertificateText();
// Why a transfer ended before it began because the file of trusted certificates could not be read.
QString unreadableCertificatesText();
// Why a transfer ended that went on too slowly, or for longer than its bound.
QString tooSlowText(int lowSpeedBytesPerSecond, int seconds, int totalSeconds);

// One libcurl transfer: the account's credentials, time-outs and certificate checks, and the lists that
// must live until the transfer ends.
class CurlTransfer {
public:
    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    CURL* handle() const { return m_curl; }
    // Credentials go in their own options, never into the address, and only over TLS; TLS peers are verified.
    void setAccount(const ServerAccount& account, const char* protocols);
    // Keeps a list option alive until the transfer ends.
    curl_slist* keepList(const QList<QByteArray>& lines);
    TransferResult perform();

    // The control lines of the transfer as the library passes them on: the server's replies, and the
    // commands sent, of which only the verb of a known command is kept.
    void noteReply(const QByteArray& lines);
    void noteCommand(const QByteArray& line);

private:
    CURL* m_curl;
    QList<curl_slist*> m_lists;
    char m_error[256] = {};
    bool m_loginNeedsTls = false;
    ServerAccount m_limits; // the time bounds of the account
    QString m_protocol;
    // The verb of the last command sent (never what follows it) and the server's last reply line.
    QString m_command;
    QByteArray m_reply;
    bool m_leaving = false;
};

} // namespace net
