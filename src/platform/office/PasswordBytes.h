#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

namespace office {

// The four bytes of a 32-bit number, least significant first, as the encryption of Office files hashes it.
inline QByteArray littleEndian32(quint32 value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A password as the encryption of Office files hashes it: UTF-16, least significant byte first, no
// terminator.
inline QByteArray passwordBytes(const QString& password) {
    QByteArray bytes;
    for (QChar c : password)
        bytes += littleEndian32(c.unicode()).left(2);
    return bytes;
}

} // namespace office
