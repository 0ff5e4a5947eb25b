#include "support/PythonServers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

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

QStringList tlsArguments(ServerTls tls) {
    if (tls == ServerTls::None)
        return {};
    QStringList arguments{QStringLiteral("--cert"), TestCertificateFile(), QStringLiteral("--key"),
                          TestCertificateKeyFile()};
    if (tls == ServerTls::Implicit)
        arguments << QStringLiteral("--implicit");
    return arguments;
}

} // namespace

quint16 FreeTcpPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

QString TestCertificateFile() {
    return script("test-server.pem");
}
QString TestCertificateKeyFile() {
    return script("test-server.key");
}

ServerProcess::ServerProcess(const QStringList& arguments, quint16 port) : m_port(port) {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(Python, arguments);
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        if (accepts(port)) {
            m_ready = true;
            break;
        }
        QThread::msleep(50);
    }
}

ServerProcess::~ServerProcess() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString ServerProcess::output() {
    return QString::fromUtf8(m_process.readAll());
}

SmtpTestServer::SmtpTestServer(ServerTls tls, const QString& user, const QString& password) {
    const quint16 port = FreeTcpPort();
    const QString maildir = m_dir.filePath(QStringLiteral("mail"));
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
    m_process = std::make_unique<ServerProcess>(arguments, port);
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

FtpTestServer::FtpTestServer(ServerTls tls, const QString& user, const QString& password) {
    const quint16 port = FreeTcpPort();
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
    m_process = std::make_unique<ServerProcess>(arguments, port);
}

} // namespace kvxtest
