#include "platform/net/Sntp.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtEndian>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace net {

namespace {

constexpr int PacketSize = 48;
// Seconds from 1900-01-01 (the NTP era) to 1970-01-01.
constexpr qint64 NtpToUnixSeconds = 2208988800LL;

using Packet = std::array<uchar, PacketSize>;

constexpr double FractionPerSecond = 4294967296.0;

// An NTP time stamp carries the seconds modulo 2^32 (an era of 136 years): it is read as the moment of its
// era that lies nearest the local clock, so a stamp past 2036 is read in the era that follows.
qint64 toUnixMs(quint64 ntp, qint64 localUnixMs) {
    const qint64 localNtpSeconds = localUnixMs / 1000 + NtpToUnixSeconds;
    const qint64 seconds = localNtpSeconds + qint32(quint32(ntp >> 32) - quint32(localNtpSeconds));
    const double fraction = double(ntp & 0xFFFFFFFFu) / FractionPerSecond;
    return (seconds - NtpToUnixSeconds) * 1000 + std::llround(fraction * 1000.0);
}

// The difference b - a of two stamps of one answer, in milliseconds (they lie within an era of each other).
double stampDifferenceMs(quint64 a, quint64 b) {
    return double(qint64(b - a)) * 1000.0 / FractionPerSecond;
}

quint64 stampAt(const Packet& p, int offset) {
    return qFromBigEndian<quint64>(p.data() + offset);
}

// Why the socket failed, for the operator.
QString systemError() {
    switch (errno) {
    case ECONNREFUSED:
        return QStringLiteral("时间服务器拒绝连接：它的时间服务端口没有开放");
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
        return QStringLiteral("网络不通，连不上时间服务器：请检查网络连接");
    case EACCES:
    case EPERM:
        return QStringLiteral("防火墙或系统设置不允许连接时间服务器");
    case EADDRNOTAVAIL:
    case EAFNOSUPPORT:
        return QStringLiteral("本机没有可以连接时间服务器的网络地址：请检查网络连接");
    default:
        return QStringLiteral("连接时间服务器时出错（系统错误 %1）").arg(errno);
    }
}

// A UDP socket connected to the first address of the host: the kernel then passes on only datagrams that
// come from that address and port. Gives -1 with the error where none can be made.
int connectTo(const QString& host, quint16 port, QString& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int failed =
        ::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found);
    if (failed != 0) {
        error = QStringLiteral("找不到时间服务器“%1”：请检查服务器名称和网络连接").arg(host);
        return -1;
    }
    int socket = -1;
    for (const addrinfo* a = found; a && socket < 0; a = a->ai_next) {
        socket = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (socket < 0) {
            error = systemError();
        } else if (::connect(socket, a->ai_addr, a->ai_addrlen) != 0) {
            error = systemError();
            ::close(socket);
            socket = -1;
        }
    }
    ::freeaddrinfo(found);
    return socket;
}

// What makes the answer unfit to set a clock from (the client's checks of RFC 4330), or "". `elapsedMs` is
// the time from the request to the answer on the local monotonic clock.
QString checkAnswer(const Packet& p, quint64 sentStamp, double elapsedMs) {
    const int leap = p[0] >> 6, mode = p[0] & 7, stratum = p[1];
    if (mode != 4)
        return QStringLiteral("回答不是时间服务器的回答");
    if (stampAt(p, 24) != sentStamp)
        return QStringLiteral("回答不是对本次询问的回答");
    if (leap == 3 || stratum == 0 || stratum > 15)
        return QStringLiteral("时间服务器自身的时间未同步");
    const quint64 received = stampAt(p, 32), transmitted = stampAt(p, 40);
    if (received == 0 || transmitted == 0)
        return QStringLiteral("回答中没有时间");
    // The server's hold of the request lies within the time the request took there and back.
    const double hold = stampDifferenceMs(received, transmitted);
    if (hold < 0 || hold > elapsedMs)
        return QStringLiteral("回答中的时间前后矛盾");
    return {};
}

// A transmit stamp no one can guess, so that only the server asked can answer (it comes back as the
// originate stamp of the answer); never 0, which means "no time".
quint64 randomStamp() {
    quint64 stamp = 0;
    while (stamp == 0)
        stamp = QRandomGenerator::system()->generate64();
    return stamp;
}

} // namespace

SntpResult querySntp(const QString& host, quint16 port, int timeoutMs) {
    SntpResult result;
    const int socket = connectTo(host, port, result.error);
    if (socket < 0)
        return result;
    const auto closeSocket = qScopeGuard([socket] { ::close(socket); });
    Packet request{};
    request[0] = 0x23; // no leap warning, version 4, client
    const quint64 sentStamp = randomStamp();
    qToBigEndian(sentStamp, request.data() + 40);
    // The local times of the request and of the answer: the second is the first moved on by the monotonic
    // clock, so that a clock set meanwhile does not count as travel.
    const qint64 t1 = QDateTime::currentMSecsSinceEpoch();
    QElapsedTimer clock;
    clock.start();
    if (::send(socket, request.data(), PacketSize, 0) != PacketSize) {
        result.error = systemError();
        return result;
    }
    result.error = QStringLiteral("时间服务器没有回答");
    for (qint64 left = timeoutMs; left > 0; left = timeoutMs - clock.elapsed()) {
        pollfd wait{socket, POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        Packet answer{};
        const ssize_t size = ::recv(socket, answer.data(), PacketSize, 0);
        const double elapsedMs = double(clock.nsecsElapsed()) / 1e6;
        if (size < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            result.error = systemError(); // e.g. its port is closed
            return result;
        }
        if (size < PacketSize)
            continue;
        const QString problem = checkAnswer(answer, sentStamp, elapsedMs);
        if (!problem.isEmpty()) {
            result.error = problem;
            continue;
        }
        const qint64 t4 = t1 + std::llround(elapsedMs);
        const qint64 t2 = toUnixMs(stampAt(answer, 32), t1), t3 = toUnixMs(stampAt(answer, 40), t4);
        result.offsetMs = ((t2 - t1) + (t3 - t4)) / 2;
        result.roundTripMs =
            std::llround(elapsedMs - stampDifferenceMs(stampAt(answer, 32), stampAt(answer, 40)));
        result.ok = true;
        result.error.clear();
        return result;
    }
    return result;
}

} // namespace net
