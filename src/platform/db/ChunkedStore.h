#pragma once

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace db::detail {

// Values of one column, addressed by slot. Slots come in chunks of 4096; a chunk is allocated at its first
// non-null value, so a column of nulls costs nothing, and its room grows with the slots written, so a small
// table stays small. Each chunk stores its values in the narrowest encoding that holds all of them (the codec
// decides) and widens when a value does not fit.
template <class Codec> class ChunkedStore {
public:
    using Value = typename Codec::Value;
    static constexpr int Shift = 12;
    static constexpr quint32 ChunkSize = 1u << Shift;
    static constexpr quint32 Mask = ChunkSize - 1;

    bool isNull(quint32 slot) const {
        const Chunk* c = chunk(slot);
        return !c || !c->present(slot & Mask);
    }

    // The value of a slot; 0 for null.
    Value get(quint32 slot) const {
        const Chunk* c = chunk(slot);
        if (!c || (slot & Mask) >= c->capacity)
            return Value{};
        return Codec::read(c->data.get(), c->kind, slot & Mask);
    }

    void set(quint32 slot, Value v) {
        Chunk& c = ensureChunk(slot);
        const quint32 i = slot & Mask;
        if (i >= c.capacity)
            reallocate(c, c.kind, grownCapacity(c.capacity, i + 1));
        // A chunk already in the widest encoding holds any value.
        if (c.kind < Codec::WidestKind) {
            const quint8 need = Codec::kindFor(v);
            if (need > c.kind)
                reallocate(c, need, c.capacity);
        }
        Codec::write(c.data.get(), c.kind, i, v);
        c.setPresent(i, true);
    }

    void setNull(quint32 slot) {
        const quint32 index = slot >> Shift;
        if (index < m_chunks.size() && m_chunks[index])
            m_chunks[index]->setPresent(slot & Mask, false);
    }

    void clear() { m_chunks.clear(); }

private:
    struct Chunk {
        quint8 kind = 0;
        quint32 capacity = 0; // values the data holds; grows as slots are written
        std::unique_ptr<std::byte[]> data;
        std::array<quint64, ChunkSize / 64> bits{};

        bool present(quint32 i) const { return (bits[i >> 6] >> (i & 63)) & 1u; }
        void setPresent(quint32 i, bool on) {
            const quint64 bit = quint64(1) << (i & 63);
            bits[i >> 6] = on ? (bits[i >> 6] | bit) : (bits[i >> 6] & ~bit);
        }
    };

    const Chunk* chunk(quint32 slot) const {
        const quint32 index = slot >> Shift;
        return index < m_chunks.size() ? m_chunks[index].get() : nullptr;
    }

    Chunk& ensureChunk(quint32 slot) {
        const quint32 index = slot >> Shift;
        if (index >= m_chunks.size())
            m_chunks.resize(index + 1);
        if (!m_chunks[index])
            m_chunks[index] = std::make_unique<Chunk>();
        return *m_chunks[index];
    }

    static quint32 grownCapacity(quint32 capacity, quint32 need) {
        quint32 grown = std::max<quint32>(16, capacity * 2);
        while (grown < need)
            grown *= 2;
        return std::min(grown, ChunkSize);
    }

    // Gives the chunk room for `capacity` values in the encoding `kind`, keeping its values.
    static void reallocate(Chunk& c, quint8 kind, quint32 capacity) {
        const size_t bytes = size_t(Codec::width(kind)) * capacity;
        auto data = std::make_unique<std::byte[]>(bytes);
        std::memset(data.get(), 0, bytes);
        for (quint32 i = 0; i < c.capacity; ++i)
            Codec::write(data.get(), kind, i, Codec::read(c.data.get(), c.kind, i));
        c.data = std::move(data);
        c.kind = kind;
        c.capacity = capacity;
    }

    std::vector<std::unique_ptr<Chunk>> m_chunks;
};

template <typename T> inline T loadAt(const std::byte* data, quint32 i) {
    T v;
    std::memcpy(&v, data + size_t(i) * sizeof(T), sizeof(T));
    return v;
}

template <typename T> inline void storeAt(std::byte* data, quint32 i, T v) {
    std::memcpy(data + size_t(i) * sizeof(T), &v, sizeof(T));
}

// Whole numbers in 1, 2, 4 or 8 bytes.
struct IntegerCodec {
    using Value = qint64;
    static constexpr quint8 WidestKind = 3;
    static int width(quint8 kind) { return 1 << kind; }
    static quint8 kindFor(qint64 v) {
        if (v >= std::numeric_limits<qint8>::min() && v <= std::numeric_limits<qint8>::max())
            return 0;
        if (v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max())
            return 1;
        if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
            return 2;
        return 3;
    }
    static qint64 read(const std::byte* d, quint8 kind, quint32 i) {
        switch (kind) {
        case 0:
            return loadAt<qint8>(d, i);
        case 1:
            return loadAt<qint16>(d, i);
        case 2:
            return loadAt<qint32>(d, i);
        default:
            return loadAt<qint64>(d, i);
        }
    }
    static void write(std::byte* d, quint8 kind, quint32 i, qint64 v) {
        switch (kind) {
        case 0:
            storeAt(d, i, qint8(v));
            break;
        case 1:
            storeAt(d, i, qint16(v));
            break;
        case 2:
            storeAt(d, i, qint32(v));
            break;
        default:
            storeAt(d, i, v);
            break;
        }
    }
};

// Doubles: small whole numbers in one byte, values with at most two decimals in four bytes (hundredths),
// anything else in eight. Every encoding gives back exactly the double that was stored.
struct NumberCodec {
    using Value = double;
    static constexpr quint8 WidestKind = 2;
    static int width(quint8 kind) { return kind == 0 ? 1 : kind == 1 ? 4 : 8; }
    static quint8 kindFor(double v) {
        if (v == std::floor(v) && v >= -128 && v <= 127 && !(v == 0 && std::signbit(v)))
            return 0;
        return fitsHundredths(v) ? 1 : 2;
    }
    static double read(const std::byte* d, quint8 kind, quint32 i) {
        switch (kind) {
        case 0:
            return loadAt<qint8>(d, i);
        case 1:
            return double(loadAt<qint32>(d, i)) / 100.0;
        default:
            return loadAt<double>(d, i);
        }
    }
    static void write(std::byte* d, quint8 kind, quint32 i, double v) {
        switch (kind) {
        case 0:
            storeAt(d, i, qint8(v));
            break;
        case 1:
            storeAt(d, i, qint32(std::llround(v * 100.0)));
            break;
        default:
            storeAt(d, i, v);
            break;
        }
    }

private:
    static bool fitsHundredths(double v) {
        if (!std::isfinite(v) || v == 0 || std::abs(v) > 2.0e7)
            return false;
        const long long k = std::llround(v * 100.0);
        return double(k) / 100.0 == v;
    }
};

using IntegerStore = ChunkedStore<IntegerCodec>;
using NumberStore = ChunkedStore<NumberCodec>;

} // namespace db::detail
