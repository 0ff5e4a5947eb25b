#include "support/PythonServers.h"
#include "support/StopProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kvxtest {

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");

QString script(const char* name) {
    return QStringLiteral(KVX_SOURCE_DIR "/tests/support/servers/") + QLatin1String(name);
}

bool accepts(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(200);
}

// The sockets listening on the port, as "socket:[inode]" links name them.
QSet<QByteArray> listeningSockets(quint16 port) {
    QSet<QByteArray> sockets;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file{QString::fromLatin1(table)};
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the headings
        while (!file.atEnd()) {
            // sl local_address rem_address st ... inode: "0: 0100007F:1F90 00000000:0000 0A ..."
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() < 10 || fields[3] != "0A")
                continue;
            bool ok = false;
            const QByteArray& local = fields[1];
            if (local.mid(local.lastIndexOf(':') + 1).toUInt(&ok, 16) == port && ok)
                sockets.insert("socket:[" + fields[9] + "]");
        }
    }
    return sockets;
}

// True when the process itself holds a socket listening on the port.
bool listensItself(qint64 pid, quint16 port) {
    const QSet<QByteArray> sockets = listeningSockets(port);
    if (sockets.isEmpty())
        return false;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64];
        const QByteArray link = QFile::encodeName(fds.filePath(fd));
        const ssize_t length = ::readlink(link.constData(), target, sizeof target);
        if (length > 0 && sockets.contains(QByteArray(target, qsizetype(length))))
            return true;
    }
    return false;
}

QStringList tlsArguments(ServerTls tls) {
    if (tls == ServerTls::None)
        return {};
    QStringList arguments{QStringLiteral("--cert"), TestCertificateFile(), QStringLiteral("--key"),
                          TestCertificateKeyFile()};
    if (tls == ServerTls::Implicit)
        arguments << QStringLiteral("--implicit");
    return arguments;
}

// A TCP port on 127.0.0.1 that nothing listens on right now.
quint16 FreeTcpPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace

RefusingTcpPort::RefusingTcpPort() : m_socket(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
}

RefusingTcpPort::~RefusingTcpPort() {
    if (m_socket >= 0)
        ::close(m_socket);
}

QString TestCertificateFile() {
    return script("test-server.pem");
}
QString TestCertificateKeyFile() {
    return script("test-server.key");
}

ServerProcess::ServerProcess(const std::function<QStringList(quint16 port)>& arguments) {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    for (int attempt = 0; attempt < 5 && !m_ready; ++attempt) {
        m_port = FreeTcpPort();
        m_ready = start(arguments(m_port));
        if (!m_ready)
            stop();
    }
}

bool ServerProcess::start(const QStringList& arguments) {
    m_process.start(Python, arguments);
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        if (accepts(m_port) && listensItself(m_process.processId(), m_port))
            return true;
        QThread::msleep(50);
    }
    return false;
}

void ServerProcess::stop() {
    StopProcess(m_process);
}

ServerProcess::~ServerProcess() {
    stop();
}

QString ServerProcess::output() {
    return QString::fromUtf8(m_process.readAll());
}

SmtpTestServer::SmtpTestServer(ServerTls tls, const QString& user, const QString& password) {
    const QString maildir = m_dir.filePath(QStringLiteral("mail"));
    m_process = std::make_unique<ServerProcess>([&](quint16 port) {
        QStringList arguments;
        if (tls == ServerTls::None && user.isEmpty()) {
            arguments = {QStringLiteral("-m"),
                         QStringLiteral("aiosmtpd"),
                         QStringLiteral("-n"),
                         QStringLiteral("-l"),
                         QStringLiteral("127.0.0.1:%1").arg(port),
                         QStringLiteral("-c"),
                         QStringLiteral("aiosmtpd.handlers.Mailbox"),
                         maildir};
        } else {
            arguments = {script("smtp_server.py"), QStringLiteral("--port"), QString::number(port),
                         QStringLiteral("--maildir"), maildir};
            if (!user.isEmpty())
                arguments << QStringLiteral("--user") << user << QStringLiteral("--password") << password;
            arguments << tlsArguments(tls);
        }
        return arguments;
    });
}

QList<QByteArray> SmtpTestServer::messages(int count, int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    QList<QByteArray> found;
    for (;;) {
        found.clear();
        QDir folder(m_dir.filePath(QStringLiteral("mail/new")));
        for (const QFileInfo& file : folder.entryInfoList(QDir::Files, QDir::Time | QDir::Reversed)) {
            QFile f(file.filePath());
            if (f.open(QIODevice::ReadOnly))
                found << f.readAll();
        }
        if (found.size() >= count || deadline.hasExpired())
            return found;
        QThread::msleep(50);
    }
}

FtpTestServer::FtpTestServer(ServerTls tls, const QString& user, const QString& password,
                             FtpServerQuirks quirks) {
    m_process = std::make_unique<ServerProcess>([&](quint16 port) {
        QStringList arguments;
        if (tls == ServerTls::None)
            arguments = {QStringLiteral("-m"),
                         QStringLiteral("pyftpdlib"),
                         QStringLiteral("-i"),
                         QStringLiteral("127.0.0.1"),
                         QStringLiteral("-p"),
                         QString::number(port),
                         QStringLiteral("-w"),
                         QStringLiteral("-d"),
                         m_dir.path(),
                         QStringLiteral("-u"),
                         user,
                         QStringLiteral("-P"),
                         password};
        else
            arguments = {script("ftp_server.py"),
                         QStringLiteral("--port"),
                         QString::number(port),
                         QStringLiteral("--folder"),
                         m_dir.path(),
                         QStringLiteral("--user"),
                         user,
                         QStringLiteral("--password"),
                         password,
                         QStringLiteral("--cert"),
                         TestCertificateFile(),
                         QStringLiteral("--key"),
                         TestCertificateKeyFile()};
        if (tls != ServerTls::None && quirks.quotaBytes >= 0)
            arguments << QStringLiteral("--quota") << QString::number(quirks.quotaBytes);
        if (tls != ServerTls::None && !quirks.renameReplaces)
            arguments << QStringLiteral("--no-replace");
        if (tls != ServerTls::None && quirks.trickleBytesPerSecond > 0)
            arguments << QStringLiteral("--trickle") << QString::number(quirks.trickleBytesPerSecond);
        return arguments;
    });
}

} // namespace kvxtest
