#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace kvxtest {

// A TCP port on 127.0.0.1 held bound but not listening while the object lives: a connection to it is
// refused, and no other test's server can take it meanwhile.
class RefusingTcpPort {
public:
    RefusingTcpPort();
    ~RefusingTcpPort();
    RefusingTcpPort(const RefusingTcpPort&) = delete;
    RefusingTcpPort& operator=(const RefusingTcpPort&) = delete;
    quint16 port() const { return m_port; }

private:
    int m_socket = -1;
    quint16 m_port = 0;
};
// The test certificate of 127.0.0.1 (its own authority) and its key, in the source tree.
QString TestCertificateFile();
QString TestCertificateKeyFile();

// A server process run with Debian's own /usr/bin/python3, listening on 127.0.0.1 on a free port that the
// arguments are made for; ended with the object. A port another test's server took meanwhile is not this
// server's: the process must listen on it itself, else it is started again on another port.
class ServerProcess {
public:
    explicit ServerProcess(const std::function<QStringList(quint16 port)>& arguments);
    ~ServerProcess();
    // True once the process listens on its port (waited for in the constructor, at most 10 s a try).
    bool ready() const { return m_ready; }
    quint16 port() const { return m_port; }
    QString output();

private:
    bool start(const QStringList& arguments);
    void stop();

    QProcess m_process;
    quint16 m_port = 0;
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

// How the FTP server with TLS stands in for servers a shop meets: a full disk after quotaBytes written
// (-1 never), a refused rename onto an existing file, and a line that trickles.
struct FtpServerQuirks {
    qint64 quotaBytes = -1;
    bool renameReplaces = true;
    // A server on a line that trickles: once its TLS is up, each data connection sends and takes at most this
    // many bytes a second (0: as fast as it can).
    int trickleBytesPerSecond = 0;
};

// pyftpdlib with one user who may write into root(): the plain command-line server, or with TLS required
// on both channels (any TLS choice but None).
class FtpTestServer {
public:
    explicit FtpTestServer(ServerTls tls = ServerTls::Offered, const QString& user = QStringLiteral("backup"),
                           const QString& password = QStringLiteral("secret"), FtpServerQuirks quirks = {});
    bool ready() const { return m_process->ready(); }
    quint16 port() const { return m_process->port(); }
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ServerProcess> m_process;
};

} // namespace kvxtest
