#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

namespace kvxtest {

// Copies a compound file (an .xls) with the first sector of its allocation table overwritten by `fill`;
// gives the copy's path, or "" when the source is no such file or the copy cannot be written.
inline QString WriteXlsWithFatOverwritten(const QString& source, const QString& target, char fill) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = in.readAll();
    if (bytes.size() < 512)
        return {};
    const int sectorSize = 1 << qFromLittleEndian<quint16>(bytes.constData() + 0x1E);
    const quint32 firstFat = qFromLittleEndian<quint32>(bytes.constData() + 0x4C);
    const qsizetype at = qsizetype(firstFat + 1) * sectorSize;
    if (sectorSize > 4096 || at + sectorSize > bytes.size())
        return {};
    bytes.replace(at, sectorSize, QByteArray(sectorSize, fill));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {};
    return target;
}

} // namespace kvxtest
