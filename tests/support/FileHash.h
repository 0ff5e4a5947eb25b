#pragma once

#include <QCryptographicHash>
#include <QFile>

namespace kvxtest {

// The SHA-256 of the file's bytes; empty when it cannot be read.
inline QByteArray FileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace kvxtest
