#include "platform/net/Sntp.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostInfo>
#include <QUdpSocket>
#include <QtEndian>

#include <array>
#include <cmath>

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

QHostAddress resolve(const QString& host, QString& error) {
    QHostAddress address(host);
    if (!address.isNull())
        return address;
    const QHostInfo info = QHostInfo::fromName(host);
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol || a.protocol() == QAbstractSocket::IPv6Protocol)
            return a;
    error = info.errorString().isEmpty() ? QStringLiteral("host not found: ") + host : info.errorString();
    return {};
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
    const QHostAddress server = resolve(host, result.error);
    if (server.isNull())
        return result;
    QUdpSocket socket;
    if (!socket.bind(server.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6
                                                                        : QHostAddress::AnyIPv4,
                     0)) {
        result.error = socket.errorString();
        return result;
    }
    Packet request{};
    request[0] = 0x23; // no leap warning, version 4, client
    const qint64 t1 = QDateTime::currentMSecsSinceEpoch();
    const quint64 sentStamp = toNtp(t1);
    qToBigEndian(sentStamp, request.data() + 40);
    if (socket.writeDatagram(reinterpret_cast<const char*>(request.data()), PacketSize, server, port) !=
        PacketSize) {
        result.error = socket.errorString();
        return result;
    }
    QElapsedTimer clock;
    clock.start();
    result.error = QStringLiteral("no answer from the time server");
    while (clock.elapsed() < timeoutMs) {
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(int(timeoutMs - clock.elapsed())))
            break;
        while (socket.hasPendingDatagrams()) {
            Packet answer{};
            QHostAddress from;
            quint16 fromPort = 0;
            const qint64 size =
                socket.readDatagram(reinterpret_cast<char*>(answer.data()), PacketSize, &from, &fromPort);
            const qint64 t4 = QDateTime::currentMSecsSinceEpoch();
            if (size < PacketSize || fromPort != port ||
                !from.isEqual(server, QHostAddress::TolerantConversion))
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
    }
    return result;
}

} // namespace net
