/*
 * Extracts one named stream from a compound document held in memory. Compound::open checks the
 * header and loads the sector allocation table; Compound::read then searches the root's directory
 * entries and collects the stream through chain or miniChain. open must succeed first, because it
 * sets the sector size, the sector count and the table that the later steps index. Walks over
 * links in the file mark what they have visited, so a loop ends as Damaged.
 */
#include "platform/xlsread/CompoundFileReader.h"

#include "platform/office/CompoundFormat.h"

#include <QtEndian>

#include <vector>

namespace xlsread {

using namespace office;

namespace {

constexpr quint8 StreamEntry = 2;
constexpr quint8 RootEntry = 5;

// Neither reader checks bounds: the caller must know that the four or two bytes at this offset
// exist.
quint32 u32At(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
quint16 u16At(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

class Compound {
public:
    explicit Compound(const QByteArray& file) : m_file(file) {}

    CompoundRead open() {
        // The 512 bytes cover the fixed header fields read later without a check. The last of the
        // 109 table slots ends at 0x4C + 4 * 109 = 512.
        if (m_file.size() < 512 || !m_file.startsWith(QByteArray::fromRawData(compound::Signature, 8)))
            return CompoundRead::NotCompound;
        const quint16 shift = u16At(m_file, 0x1E);
        const quint16 miniShift = u16At(m_file, 0x20);
        // A shift of 9 means sectors of 512 bytes, 12 means 4096. The mini shift must be 6, since
        // miniChain works with a fixed 64 bytes.
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return CompoundRead::Damaged;
        m_sectorBytes = qsizetype(1) << shift;
        if (m_file.size() <= m_sectorBytes)
            return CompoundRead::Damaged;
        // The header fills sector -1; the last sector may be cut short.
        m_sectorCount = (m_file.size() - 1) / m_sectorBytes;
        m_miniCutoff = u32At(m_file, 0x38);
        if (!readFat())
            return CompoundRead::Damaged;
        return CompoundRead::Read;
    }

    CompoundRead read(const QString& name, QByteArray& stream) {
        QByteArray directory;
        // No length is known for the directory, so its chain is followed to the end marker.
        if (!chain(u32At(m_file, 0x30), -1, directory))
            return CompoundRead::Damaged;
        if (directory.size() < compound::DirectoryEntryBytes || quint8(directory.at(0x42)) != RootEntry)
            return CompoundRead::Damaged;
        const qsizetype entries = directory.size() / compound::DirectoryEntryBytes;
        // The root's own entries are a tree of siblings under its child; the storages below are not looked
        // into, for an embedded object has a workbook of its own.
        std::vector<bool> seen(size_t(entries), false);
        std::vector<quint32> pending{u32At(directory, 0x4C)};
        while (!pending.empty()) {
            const quint32 id = pending.back();
            pending.pop_back();
            // A missing child or sibling carries the same number as a free sector.
            if (id == compound::FreeSector)
                continue;
            if (id >= quint32(entries) || seen[id])
                return CompoundRead::Damaged;
            seen[id] = true;
            const qsizetype at = qsizetype(id) * compound::DirectoryEntryBytes;
            // Both siblings are queued before the entry is tested, so the search goes on past
            // entries that do not match and does not depend on the order of names.
            pending.push_back(u32At(directory, at + 0x44));
            pending.push_back(u32At(directory, at + 0x48));
            if (quint8(directory.at(at + 0x42)) != StreamEntry || entryName(directory, at) != name.toLower())
                continue;
            const quint32 start = u32At(directory, at + 0x74);
            const qint64 size = u32At(directory, at + 0x78);
            // With a cutoff of 4096, a stream of 4096 bytes lies in ordinary sectors and one of
            // 4095 in the mini stream.
            if (size >= m_miniCutoff)
                return chain(start, size, stream) ? CompoundRead::Read : CompoundRead::Damaged;
            return miniChain(directory, start, size, stream) ? CompoundRead::Read : CompoundRead::Damaged;
        }
        return CompoundRead::NoSuchStream;
    }

private:
    // The entry's name in lower case; "" for a name of no valid length.
    static QString entryName(const QByteArray& directory, qsizetype at) {
        // The length counts bytes and includes the closing null: "Book" is stored as 10, and 10 /
        // 2 - 1 gives its 4 characters.
        const quint16 nameBytes = u16At(directory, at + 0x40);
        if (nameBytes < 2 || nameBytes > 64)
            return {};
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at),
                                  nameBytes / 2 - 1)
            .toLower();
    }

    bool sectorInFile(quint32 sector) const { return sector < quint32(m_sectorCount); }
    qsizetype sectorAt(quint32 sector) const { return (qsizetype(sector) + 1) * m_sectorBytes; }
    // The bytes of one sector; the last sector of a file may be cut short.
    QByteArray sector(quint32 number) const {
        // Padding keeps table reads within bounds. In a file of 1300 bytes with 512-byte sectors,
        // sector 1 starts at 1024, has 276 bytes and gets 236 zeros.
        return m_file.mid(sectorAt(number), m_sectorBytes).leftJustified(m_sectorBytes, '\0');
    }

    bool readFat() {
        const quint32 fatSectors = u32At(m_file, 0x2C);
        // The table cannot have more sectors than the file, which also bounds the memory reserved
        // below.
        if (fatSectors > quint32(m_sectorCount))
            return false;
        std::vector<quint32> fatAt;
        for (int i = 0; i < compound::HeaderFatSlots && fatAt.size() < fatSectors; ++i)
            fatAt.push_back(u32At(m_file, 0x4C + 4 * i));
        quint32 difat = u32At(m_file, 0x44);
        // The last slot of such a sector holds the number of the next one, so 512 bytes give 127
        // entries and a link.
        const int perDifat = int(m_sectorBytes / 4) - 1;
        std::vector<bool> seen(size_t(m_sectorCount), false);
        while (fatAt.size() < fatSectors) {
            if (!sectorInFile(difat) || seen[difat])
                return false;
            seen[difat] = true;
            const QByteArray entries = sector(difat);
            for (int i = 0; i < perDifat && fatAt.size() < fatSectors; ++i)
                fatAt.push_back(u32At(entries, 4 * i));
            difat = u32At(entries, 4 * perDifat);
        }
        m_fat.reserve(fatAt.size() * size_t(m_sectorBytes / 4));
        // Table sectors are joined in their listed order, so that m_fat[n] is the sector after n.
        // With 128 entries each, sector 300 is found in the third one, at slot 44.
        for (quint32 at : fatAt) {
            if (!sectorInFile(at))
                return false;
            const QByteArray entries = sector(at);
            for (qsizetype i = 0; i < m_sectorBytes; i += 4)
                m_fat.push_back(u32At(entries, i));
        }
        return true;
    }

    // The sectors of a chain in the file, cut to `size` bytes (all of them with a size of -1); false on a
    // chain that leaves the file, loops or ends before the size.
    bool chain(quint32 start, qint64 size, QByteArray& out) const {
        out.clear();
        // Tested before the reserve, so a false size in the directory cannot ask for more memory
        // than the file's own length.
        if (size > m_file.size())
            return false;
        if (size >= 0)
            out.reserve(size);
        std::vector<bool> seen(size_t(m_sectorCount), false);
        quint32 at = start;
        while (at != compound::EndOfChain && (size < 0 || out.size() < size)) {
            // The range checks must stand before seen[at], and before m_fat[at] below, as they
            // keep both indexes valid.
            if (at >= compound::LastSectorNumber || !sectorInFile(at) || at >= m_fat.size() || seen[at])
                return false;
            seen[at] = true;
            out += sector(at);
            at = m_fat[at];
        }
        if (size < 0)
            return true;
        if (out.size() < size)
            return false;
        // A stream of 5000 bytes takes ten 512-byte sectors, 5120 bytes, and loses the last 120
        // here.
        out.truncate(size);
        return true;
    }

    // A short stream, in 64-byte sectors of the mini stream (the root entry's chain).
    bool miniChain(const QByteArray& directory, quint32 start, qint64 size, QByteArray& out) const {
        QByteArray miniFatBytes;
        QByteArray ministream;
        const quint32 miniFatStart = u32At(m_file, 0x3C);
        // An empty stream needs neither the mini table nor the mini stream, so a failure to read
        // them counts only when there are bytes to fetch.
        if (!chain(miniFatStart, -1, miniFatBytes) && size > 0)
            return false;
        if (!chain(u32At(directory, 0x74), u32At(directory, 0x78), ministream) && size > 0)
            return false;
        out.clear();
        const qsizetype miniSectors = ministream.size() / 64;
        // A short stream lies within the mini stream, whatever its entry says.
        if (size > ministream.size())
            return false;
        out.reserve(size);
        std::vector<bool> seen(size_t(miniSectors), false);
        quint32 at = start;
        while (out.size() < size) {
            // The loop runs by size, not to an end marker: a chain that ends too early yields a
            // number outside the mini stream and is refused here.
            if (at >= quint32(miniSectors) || qsizetype(at) * 4 + 4 > miniFatBytes.size() || seen[at])
                return false;
            seen[at] = true;
            out += ministream.mid(qsizetype(at) * 64, 64);
            at = u32At(miniFatBytes, qsizetype(at) * 4);
        }
        out.truncate(size);
        return true;
    }

    // Held by reference, so the bytes must outlive this object.
    const QByteArray& m_file;
    qsizetype m_sectorBytes = 512;
    qsizetype m_sectorCount = 0;
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat;
};

} // namespace

// The stream is complete only when the result is Read; after Damaged it may hold the sectors
// collected so far.
CompoundRead readCompoundStream(const QByteArray& file, const QString& name, QByteArray& stream) {
    stream.clear();
    Compound compound(file);
    if (const CompoundRead opened = compound.open(); opened != CompoundRead::Read)
        return opened;
    return compound.read(name, stream);
}

} // namespace xlsread
