#include "platform/db/TextArena.h"

#include "platform/db/DbError.h"
#include "platform/db/Utf8Text.h"

#include <algorithm>
#include <cstring>

namespace db::detail {

namespace {

// Handle layout: bit 31 set = the text is in the handle (bits 24-25 its length, bits 0-23 its bytes);
// otherwise bits 20-30 name the block and bits 0-19 the offset of a varint length followed by the bytes.
constexpr quint32 InlineFlag = 0x80000000u;
constexpr int OffsetBits = 20;
constexpr quint32 OffsetMask = (1u << OffsetBits) - 1;
constexpr quint32 MaxBlocks = 1u << (31 - OffsetBits);
constexpr quint32 FirstBlockSize = 4096;
constexpr quint32 LargestBlockSize = 1u << OffsetBits;

int varintSize(quint32 n) {
    int size = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++size;
    }
    return size;
}

char* writeVarint(char* p, quint32 n) {
    while (n >= 0x80) {
        *p++ = char((n & 0x7f) | 0x80);
        n >>= 7;
    }
    *p++ = char(n);
    return p;
}

const char* readVarint(const char* p, quint32* n) {
    quint32 value = 0;
    int shift = 0;
    while (quint8(*p) & 0x80) {
        value |= quint32(quint8(*p) & 0x7f) << shift;
        shift += 7;
        ++p;
    }
    *n = value | (quint32(quint8(*p)) << shift);
    return p + 1;
}

} // namespace

char* TextArena::reserve(quint32 need, quint32* handle) {
    if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < need) {
        if (m_blocks.size() + 1 >= MaxBlocks)
            throw DbError(QStringLiteral("内存表的文本超出容量"));
        const quint32 grown =
            m_blocks.empty() ? FirstBlockSize : std::min(m_blocks.back().size * 2, LargestBlockSize);
        Block b;
        b.size = std::max(grown, need);
        b.data = std::make_unique<char[]>(b.size);
        m_blocks.push_back(std::move(b));
    }
    Block& b = m_blocks.back();
    *handle = (quint32(m_blocks.size() - 1) << OffsetBits) | b.used;
    char* p = b.data.get() + b.used;
    b.used += need;
    return p;
}

quint32 TextArena::add(std::string_view utf8) {
    if (utf8.size() <= 3) {
        quint32 h = InlineFlag | (quint32(utf8.size()) << 24);
        for (size_t i = 0; i < utf8.size(); ++i)
            h |= quint32(quint8(utf8[i])) << (8 * i);
        return h;
    }
    if (utf8.size() >= 0x7fffffffu)
        throw DbError(QStringLiteral("内存表的文本超出容量"));
    const quint32 len = quint32(utf8.size());
    quint32 handle = 0;
    char* p = writeVarint(reserve(quint32(varintSize(len)) + len, &handle), len);
    std::memcpy(p, utf8.data(), len);
    return handle;
}

quint32 TextArena::add(const QString& text) {
    const QByteArray utf8 = utf8FromText(text);
    return add(std::string_view(utf8.constData(), size_t(utf8.size())));
}

std::string_view TextArena::bytes(quint32 handle, char (&buffer)[4]) const {
    if (handle & InlineFlag) {
        const quint32 len = (handle >> 24) & 3;
        for (quint32 i = 0; i < len; ++i)
            buffer[i] = char((handle >> (8 * i)) & 0xff);
        return std::string_view(buffer, len);
    }
    const Block& b = m_blocks[handle >> OffsetBits];
    quint32 len = 0;
    const char* p = readVarint(b.data.get() + (handle & OffsetMask), &len);
    return std::string_view(p, len);
}

QString TextArena::text(quint32 handle) const {
    char buffer[4];
    const std::string_view b = bytes(handle, buffer);
    return textFromUtf8(b.data(), qsizetype(b.size()));
}

void TextArena::clear() {
    m_blocks.clear();
}

} // namespace db::detail
