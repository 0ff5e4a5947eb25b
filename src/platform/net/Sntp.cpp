#include "platform/net/Sntp.h"

#include <QDateTime>
#include <QElapsedTimer>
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

quint64 toNtp(qint64 unixMs) {
    const quint64 seconds = quint64(unixMs / 1000 + NtpToUnixSeconds);
    const quint64 fraction = quint64((unixMs % 1000) * 4294967296.0 / 1000.0);
    return seconds << 32 | fraction;
}

// NTP time stamps within 68 years of the local clock are read in the era of the local clock.
qint64 toUnixMs(quint64 ntp) {
    const double seconds = double(ntp >> 32) + double(ntp & 0xFFFFFFFFu) / 4294967296.0;
    return qint64(std::llround((seconds - double(NtpToUnixSeconds)) * 1000.0));
}

quint64 stampAt(const Packet& p, int offset) {
    return qFromBigEndian<quint64>(p.data() + offset);
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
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
        error = QStringLiteral("host not found: ") + host + QStringLiteral(" (") +
                QString::fromLocal8Bit(::gai_strerror(failed)) + QLatin1Char(')');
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

QString checkAnswer(const Packet& p, quint64 sentStamp) {
    const int leap = p[0] >> 6, mode = p[0] & 7, stratum = p[1];
    if (mode != 4 && mode != 5)
        return QStringLiteral("not a server answer");
    if (leap == 3 || stratum == 0 || stratum > 15)
        return QStringLiteral("the server is not synchronised");
    if (stampAt(p, 24) != sentStamp)
        return QStringLiteral("the answer is not for this request");
    if (stampAt(p, 40) == 0)
        return QStringLiteral("the answer carries no time");
    return {};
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
    const qint64 t1 = QDateTime::currentMSecsSinceEpoch();
    const quint64 sentStamp = toNtp(t1);
    qToBigEndian(sentStamp, request.data() + 40);
    if (::send(socket, request.data(), PacketSize, 0) != PacketSize) {
        result.error = systemError();
        return result;
    }
    QElapsedTimer clock;
    clock.start();
    result.error = QStringLiteral("no answer from the time server");
    for (qint64 left = timeoutMs; left > 0; left = timeoutMs - clock.elapsed()) {
        pollfd wait{socket, POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        Packet answer{};
        const ssize_t size = ::recv(socket, answer.data(), PacketSize, 0);
        const qint64 t4 = QDateTime::currentMSecsSinceEpoch();
        if (size < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            result.error = systemError(); // e.g. the server's port is closed
            return result;
        }
        if (size < PacketSize)
            continue;
        const QString problem = checkAnswer(answer, sentStamp);
        if (!problem.isEmpty()) {
            result.error = problem;
            continue;
        }
        const qint64 t2 = toUnixMs(stampAt(answer, 32)), t3 = toUnixMs(stampAt(answer, 40));
        result.offsetMs = ((t2 - t1) + (t3 - t4)) / 2;
        result.roundTripMs = (t4 - t1) - (t3 - t2);
        result.ok = true;
        result.error.clear();
        return result;
    }
    return result;
}

} // namespace net
