#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

namespace office {

// Little-endian bytes of a BIFF8 stream, written record by record.
class BiffBuffer {
public:
    // The most data bytes one record holds; longer data goes on in CONTINUE records.
    static constexpr int MaxRecordData = 8224;

    void reserve(qsizetype bytes) { m_data.reserve(bytes); }
    qsizetype size() const { return m_data.size(); }
    const QByteArray& data() const { return m_data; }

    void beginRecord(quint16 type) {
        m_recordStart = m_data.size();
        u16(type);
        u16(0);
    }
    void endRecord() { patchU16(m_recordStart + 2, quint16(m_data.size() - m_recordStart - 4)); }
    // Data bytes written into the open record so far, and where that record begins.
    int recordDataSize() const { return int(m_data.size() - m_recordStart - 4); }
    qsizetype recordStart() const { return m_recordStart; }

    void u8(quint8 v) { m_data.append(char(v)); }
    void u16(quint16 v) { put(qToLittleEndian(v)); }
    void u32(quint32 v) { put(qToLittleEndian(v)); }
    void f64(double v) { put(qToLittleEndian(v)); }
    void zeros(int count) { m_data.append(count, '\0'); }
    void append(const QByteArray& bytes) { m_data.append(bytes); }
    void patchU16(qsizetype at, quint16 v) { qToLittleEndian(v, m_data.data() + at); }
    void patchU32(qsizetype at, quint32 v) { qToLittleEndian(v, m_data.data() + at); }

    // Characters of a string: one byte each when compressed (all below U+0100), else UTF-16LE.
    void chars(QStringView text, bool compressed);
    static bool compressible(QStringView text);

    // A string with a 16-bit (XLUnicodeString) or 8-bit (ShortXLUnicodeString) length.
    void unicodeString(QStringView text);
    void shortUnicodeString(QStringView text);

private:
    template <typename T> void put(T v) { m_data.append(reinterpret_cast<const char*>(&v), sizeof v); }

    QByteArray m_data;
    qsizetype m_recordStart = 0;
};

} // namespace office
