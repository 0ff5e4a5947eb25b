#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace office {

class BiffBuffer;

// The shared string table of a BIFF8 workbook: each distinct text once, cells refer to it by index.
class SharedStrings {
public:
    // The index of the text, adding it when new; each call counts one reference.
    quint32 indexOf(const QString& text);
    bool isEmpty() const { return m_strings.isEmpty(); }

    // Writes the SST record with its CONTINUE records and the EXTSST index. The buffer must hold the
    // workbook stream from its start, since EXTSST records stream positions.
    void write(BiffBuffer& out) const;

private:
    struct Bucket {
        quint32 streamPosition;
        quint16 recordOffset;
    };
    void writeString(BiffBuffer& out, const QString& text) const;
    void writeIndex(BiffBuffer& out, const QList<Bucket>& buckets, int perBucket) const;

    QHash<QString, quint32> m_index;
    QList<QString> m_strings;
    quint32 m_references = 0;
};

} // namespace office
