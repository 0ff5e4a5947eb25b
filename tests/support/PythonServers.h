#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace kvxtest {

// A TCP port on 127.0.0.1 that nothing listens on right now.
quint16 FreeTcpPort();
// The test certificate of 127.0.0.1 (its own authority) and its key, in the source tree.
QString TestCertificateFile();
QString TestCertificateKeyFile();

// A server process run with Debian's own /usr/bin/python3, listening on 127.0.0.1:port; ended with the
// object.
class ServerProcess {
public:
    ServerProcess(const QStringList& arguments, quint16 port);
    ~ServerProcess();
    // True once the port accepts connections (waited for in the constructor, at most 10 s).
    bool ready() const { return m_ready; }
    quint16 port() const { return m_port; }
    QString output();

private:
    QProcess m_process;
    quint16 m_port;
    bool m_ready = false;
};

enum class ServerTls { None, Offered, Implicit };

// aiosmtpd keeping each message in a Maildir. Without user and TLS it is the plain command-line server;
// with them a small script adds a login (required) and STARTTLS (required when offered) or implicit TLS.
class SmtpTestServer {
public:
    explicit SmtpTestServer(ServerTls tls = ServerTls::None, const QString& user = {},
                            const QString& password = {});
    bool ready() const { return m_process->ready(); }
    quint16 port() const { return m_process->port(); }
    // The raw messages received, oldest first, waiting up to timeoutMs for at least count of them.
    QList<QByteArray> messages(int count = 1, int timeoutMs = 5000) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ServerProcess> m_process;
};

// pyftpdlib with one user who may write into root(): the plain command-line server, or with TLS required
// on both channels (any TLS choice but None).
class FtpTestServer {
public:
    explicit FtpTestServer(ServerTls tls = ServerTls::Offered, const QString& user = QStringLiteral("backup"),
                           const QString& password = QStringLiteral("secret"));
    bool ready() const { return m_process->ready(); }
    quint16 port() const { return m_process->port(); }
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ServerProcess> m_process;
};

} // namespace kvxtest
