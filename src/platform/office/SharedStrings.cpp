/*
 * Builds the table of distinct texts that cells refer to by number, and writes it as an SST record
 * followed by its index. indexOf fills a list and a hash side by side, and write then walks the
 * list in order, opening a CONTINUE record whenever one is full and noting the position of every
 * perBucket-th string for the index.
 */
#include "platform/office/SharedStrings.h"

#include "platform/office/BiffBuffer.h"

#include <algorithm>

namespace office {

namespace {

constexpr quint16 RecordSst = 0x00FC;
constexpr quint16 RecordContinue = 0x003C;
constexpr quint16 RecordExtSst = 0x00FF;

void continueRecord(BiffBuffer& out) {
    out.endRecord();
    out.beginRecord(RecordContinue);
}

} // namespace

// The texts "A", "B", "A" return 0, 1, 0 and leave three references but two strings. The hash
// value must stay the text's position in m_strings, so entries may not be reordered or removed.
quint32 SharedStrings::indexOf(const QString& text) {
    ++m_references;
    const auto it = m_index.constFind(text);
    if (it != m_index.cend())
        return it.value();
    const auto index = quint32(m_strings.size());
    m_index.insert(text, index);
    m_strings.append(text);
    return index;
}

void SharedStrings::write(BiffBuffer& out) const {
    // Rounding up keeps the index to 128 buckets at most: 2000 strings give 2127 / 128 = 16 per
    // bucket and so 125 buckets, while up to 1024 strings stay at 8.
    const int perBucket = std::max(8, int((m_strings.size() + 127) / 128));
    QList<Bucket> buckets;
    out.beginRecord(RecordSst);
    out.u32(m_references);
    out.u32(quint32(m_strings.size()));
    for (qsizetype i = 0; i < m_strings.size(); ++i) {
        // A string's length and flags never split from its first character.
        const int charBytes = BiffBuffer::compressible(m_strings[i]) ? 1 : 2;
        if (out.recordDataSize() + 3 + charBytes > BiffBuffer::MaxRecordData)
            continueRecord(out);
        // Taken after a possible record change, so that both positions point at the string's real
        // start.
        if (i % perBucket == 0)
            buckets.append({quint32(out.size()), quint16(out.size() - out.recordStart())});
        writeString(out, m_strings[i]);
    }
    out.endRecord();
    writeIndex(out, buckets, perBucket);
}

void SharedStrings::writeString(BiffBuffer& out, const QString& text) const {
    const bool compressed = BiffBuffer::compressible(text);
    const int charBytes = compressed ? 1 : 2;
    out.u16(quint16(text.size()));
    out.u8(compressed ? 0 : 1);
    QStringView rest(text);
    for (;;) {
        // Counts whole characters: with 5 bytes left, a two-byte text puts 2 characters here and
        // leaves one byte unused.
        const int fit = (BiffBuffer::MaxRecordData - out.recordDataSize()) / charBytes;
        out.chars(rest.first(std::min<qsizetype>(fit, rest.size())), compressed);
        if (rest.size() <= fit)
            return;
        rest = rest.sliced(fit);
        // The rest of a split string starts its CONTINUE record with the flags again.
        continueRecord(out);
        out.u8(compressed ? 0 : 1);
    }
}

void SharedStrings::writeIndex(BiffBuffer& out, const QList<Bucket>& buckets, int perBucket) const {
    out.beginRecord(RecordExtSst);
    out.u16(quint16(perBucket));
    for (const Bucket& bucket : buckets) {
        out.u32(bucket.streamPosition);
        out.u16(bucket.recordOffset);
        out.u16(0);
    }
    out.endRecord();
}

} // namespace office
