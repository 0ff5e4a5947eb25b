#include "platform/report/FontTables.h"

#include <QString>
#include <QtEndian>

namespace report {

namespace {

quint16 u16At(const QByteArray& data, qsizetype at) {
    return at >= 0 && at + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + at) : 0;
}

quint32 u32At(const QByteArray& data, qsizetype at) {
    return at >= 0 && at + 4 <= data.size() ? qFromBigEndian<quint32>(data.constData() + at) : 0;
}

} // namespace

QByteArray plainPostscriptName(const QByteArray& name) {
    QByteArray out;
    for (const char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-')
            out += c;
    return out;
}

QByteArray postscriptNameOf(const QByteArray& nameTable) {
    // Format, count, offset of the strings, then records: platform, encoding, language, name id, length,
    // offset.
    const int count = u16At(nameTable, 2);
    const int strings = u16At(nameTable, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        const int platform = u16At(nameTable, record);
        const int length = u16At(nameTable, record + 8);
        const qsizetype at = strings + u16At(nameTable, record + 10);
        if (u16At(nameTable, record + 6) != 6 || at + length > nameTable.size())
            continue;
        const QByteArray bytes = nameTable.mid(at, length);
        if (platform == 1) // Macintosh: single bytes
            return plainPostscriptName(bytes);
        QString name; // Unicode and Windows: UTF-16 big-endian
        for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
            name += QChar(u16At(bytes, k));
        return plainPostscriptName(name.toLatin1());
    }
    return {};
}

int glyphCountOf(const QByteArray& fontFile) {
    // The table directory: version, table count, then records of tag, checksum, offset, length.
    for (int i = 0, tables = u16At(fontFile, 4); i < tables; ++i) {
        const qsizetype record = 12 + qsizetype(i) * 16;
        if (fontFile.mid(record, 4) == "maxp")
            return u16At(fontFile, qsizetype(u32At(fontFile, record + 8)) + 4);
    }
    return 0;
}

} // namespace report
