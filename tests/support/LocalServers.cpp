#include "support/LocalServers.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>
#include <QtEndian>

namespace kvxtest {

namespace {

constexpr qint64 NtpToUnixSeconds = 2208988800LL;

quint64 toNtp(qint64 unixMs) {
    const quint64 seconds = quint64(unixMs / 1000 + NtpToUnixSeconds);
    return seconds << 32 | quint64((unixMs % 1000) * 4294967296.0 / 1000.0);
}

void waitUntil(const std::atomic<bool>& flag) {
    while (!flag)
        QThread::msleep(1);
}

} // namespace

SntpResponder::SntpResponder(Answer answer, qint64 offsetMs) : m_answer(answer), m_offsetMs(offsetMs) {
    m_thread = std::thread([this] { run(); });
    waitUntil(m_ready);
}

SntpResponder::~SntpResponder() {
    m_stop = true;
    m_thread.join();
}

void SntpResponder::run() {
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    m_port = socket.localPort();
    m_ready = true;
    while (!m_stop) {
        if (!socket.waitForReadyRead(20))
            continue;
        while (socket.hasPendingDatagrams()) {
            uchar packet[48] = {};
            QHostAddress from;
            quint16 fromPort = 0;
            if (socket.readDatagram(reinterpret_cast<char*>(packet), 48, &from, &fromPort) < 48)
                continue;
            ++m_requests;
            if (m_answer == Answer::Silent)
                continue;
            uchar reply[48] = {};
            reply[0] = 0x24; // no leap warning, version 4, server
            reply[1] = 2;
            const quint64 originate = qFromBigEndian<quint64>(packet + 40);
            const quint64 now = toNtp(QDateTime::currentMSecsSinceEpoch() + m_offsetMs);
            quint64 stamps[3] = {originate, now, now}; // originate, receive, transmit
            switch (m_answer) {
            case Answer::WrongRequest:
                ++stamps[0];
                break;
            case Answer::Unsynchronised:
                reply[0] = 0xE4;
                reply[1] = 0;
                break;
            case Answer::Broadcast:
                reply[0] = 0x25;
                break;
            case Answer::NoStratum:
                reply[1] = 0;
                break;
            case Answer::Stratum16:
                reply[1] = 16;
                break;
            case Answer::LeapAlarm:
                reply[0] = 0xE4;
                break;
            case Answer::NoReceiveTime:
                stamps[1] = 0;
                break;
            case Answer::NoTransmitTime:
                stamps[2] = 0;
                break;
            case Answer::HeldTooLong:
                stamps[1] -= quint64(60) << 32;
                break;
            default:
                break;
            }
            for (int i = 0; i < 3; ++i)
                qToBigEndian(stamps[i], reply + 24 + 8 * i);
            socket.writeDatagram(reinterpret_cast<const char*>(reply), 48, from, fromPort);
        }
    }
}

TcpTestServer::TcpTestServer(std::function<void(QTcpSocket&)> serve) : m_serve(std::move(serve)) {
    m_thread = std::thread([this] { run(); });
    waitUntil(m_ready);
}

TcpTestServer::~TcpTestServer() {
    m_stop = true;
    m_thread.join();
}

void TcpTestServer::run() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    m_port = server.serverPort();
    m_ready = true;
    while (!m_stop) {
        if (!server.waitForNewConnection(20))
            continue;
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            m_serve(*socket);
            delete socket;
        }
    }
}

HttpServer::HttpServer(QMap<QByteArray, Reply> replies)
    : m_replies(std::move(replies)), m_server([this](QTcpSocket& socket) { answer(socket); }) {}

QByteArray HttpServer::url(const QByteArray& path) const {
    return "http://127.0.0.1:" + QByteArray::number(port()) + path;
}

QList<QByteArray> HttpServer::requests() const {
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void HttpServer::answer(QTcpSocket& socket) {
    QByteArray request;
    while (!request.contains("\r\n\r\n") && socket.waitForReadyRead(2000))
        request += socket.readAll();
    {
        QMutexLocker lock(&m_mutex);
        m_requests << request;
    }
    const QByteArray path = request.split(' ').value(1);
    const Reply reply = m_replies.value(
        path, Reply{404, "Content-Type: text/html\r\n", "<html><body>404 Not Found</body></html>"});
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n" + reply.headers;
    if (!reply.endless)
        head += "Content-Length: " +
                QByteArray::number(reply.declaredLength >= 0 ? reply.declaredLength : reply.body.size()) +
                "\r\n";
    head += "Connection: close\r\n\r\n";
    bool sending = send(socket, head, 0) && send(socket, reply.body, reply.trickleMs);
    while (sending && reply.endless && !reply.body.isEmpty())
        sending = send(socket, reply.body, reply.trickleMs);
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(2000);
}

// False once the client has gone or the server is ending.
bool HttpServer::send(QTcpSocket& socket, const QByteArray& bytes, int trickleMs) const {
    const qsizetype step = trickleMs > 0 ? 1 : bytes.size();
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        if (m_server.stopping() || socket.state() != QAbstractSocket::ConnectedState)
            return false;
        socket.write(bytes.mid(at, step));
        while (socket.bytesToWrite() > 0)
            if (!socket.waitForBytesWritten(2000))
                return false;
        if (trickleMs > 0)
            QThread::msleep(trickleMs);
    }
    return !m_server.stopping() && socket.state() == QAbstractSocket::ConnectedState;
}

ScriptedServer::ScriptedServer(QByteArray greeting, QList<Answer> answers)
    : m_greeting(std::move(greeting)), m_answers(std::move(answers)),
      m_server([this](QTcpSocket& socket) { talk(socket); }) {}

QByteArray ScriptedServer::received() const {
    QMutexLocker lock(&m_mutex);
    return m_received;
}

void ScriptedServer::talk(QTcpSocket& socket) {
    socket.write(m_greeting);
    socket.waitForBytesWritten(2000);
    QByteArray pending;
    while (!m_server.stopping() && socket.state() == QAbstractSocket::ConnectedState) {
        if (!socket.waitForReadyRead(50))
            continue;
        const QByteArray bytes = socket.readAll();
        {
            QMutexLocker lock(&m_mutex);
            m_received += bytes;
        }
        pending += bytes;
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end + 1);
            pending.remove(0, end + 1);
            QByteArray reply = m_answers.isEmpty() ? QByteArray() : m_answers.last().reply;
            for (const Answer& a : m_answers)
                if (line.startsWith(a.prefix)) {
                    reply = a.reply;
                    break;
                }
            socket.write(reply);
            socket.waitForBytesWritten(2000);
        }
    }
}

} // namespace kvxtest
