#include "platform/office/BiffBuffer.h"

#include <algorithm>

namespace office {

bool BiffBuffer::compressible(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

void BiffBuffer::chars(QStringView text, bool compressed) {
    if (compressed) {
        for (QChar c : text)
            m_data.append(char(c.unicode()));
        return;
    }
    for (QChar c : text)
        u16(c.unicode());
}

void BiffBuffer::unicodeString(QStringView text) {
    const bool compressed = compressible(text);
    u16(quint16(text.size()));
    u8(compressed ? 0 : 1);
    chars(text, compressed);
}

void BiffBuffer::shortUnicodeString(QStringView text) {
    const bool compressed = compressible(text);
    u8(quint8(text.size()));
    u8(compressed ? 0 : 1);
    chars(text, compressed);
}

} // namespace office
