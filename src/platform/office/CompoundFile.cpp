#include "platform/office/CompoundFile.h"

#include "platform/office/BiffBuffer.h"
#include "platform/office/CompoundFormat.h"

#include <QIODevice>
#include <QList>

namespace office {

namespace {

constexpr int SectorSize = 512;
constexpr int FatEntriesPerSector = SectorSize / 4;
constexpr int DifatEntriesPerSector = FatEntriesPerSector - 1;
constexpr quint32 NoStream = 0xFFFFFFFF;

// Sectors in file order: the stream, the FAT, the DIFAT, then the one directory sector.
struct Layout {
    quint32 streamSectors = 0;
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;

    quint32 firstFat() const { return streamSectors; }
    quint32 firstDifat() const { return streamSectors + fatSectors; }
    quint32 directory() const { return firstDifat() + difatSectors; }
    quint32 total() const { return directory() + 1; }
};

Layout layoutFor(qsizetype streamSize) {
    Layout layout;
    layout.streamSectors = quint32((streamSize + SectorSize - 1) / SectorSize);
    for (;;) {
        const quint32 fat = (layout.total() + FatEntriesPerSector - 1) / FatEntriesPerSector;
        const quint32 beyondHeader = fat > compound::HeaderFatSlots ? fat - compound::HeaderFatSlots : 0;
        const quint32 difat = (beyondHeader + DifatEntriesPerSector - 1) / DifatEntriesPerSector;
        if (fat == layout.fatSectors && difat == layout.difatSectors)
            return layout;
        layout.fatSectors = fat;
        layout.difatSectors = difat;
    }
}

void fatSlotsInHeader(BiffBuffer& out, const Layout& layout) {
    for (quint32 i = 0; i < compound::HeaderFatSlots; ++i)
        out.u32(i < layout.fatSectors ? layout.firstFat() + i : compound::FreeSector);
}

QByteArray header(const Layout& layout) {
    BiffBuffer out;
    out.append(QByteArray(compound::Signature, 8));
    out.zeros(16);   // class id
    out.u16(0x003E); // minor version
    out.u16(0x0003); // major version
    out.u16(0xFFFE); // little-endian
    out.u16(9);      // 512-byte sectors
    out.u16(6);      // 64-byte mini sectors
    out.zeros(6);
    out.u32(0); // directory sectors (always 0 in version 3)
    out.u32(layout.fatSectors);
    out.u32(layout.directory());
    out.u32(0); // transactions
    out.u32(compound::MiniStreamCutoff);
    out.u32(compound::EndOfChain); // no mini FAT
    out.u32(0);
    out.u32(layout.difatSectors ? layout.firstDifat() : compound::EndOfChain);
    out.u32(layout.difatSectors);
    fatSlotsInHeader(out, layout);
    return out.data();
}

QByteArray fat(const Layout& layout) {
    BiffBuffer out;
    out.reserve(qsizetype(layout.fatSectors) * SectorSize);
    for (quint32 s = 0; s + 1 < layout.streamSectors; ++s)
        out.u32(s + 1);
    out.u32(compound::EndOfChain);
    for (quint32 s = 0; s < layout.fatSectors; ++s)
        out.u32(compound::FatSector);
    for (quint32 s = 0; s < layout.difatSectors; ++s)
        out.u32(compound::DifatSector);
    out.u32(compound::EndOfChain); // the directory
    while (out.size() < qsizetype(layout.fatSectors) * SectorSize)
        out.u32(compound::FreeSector);
    return out.data();
}

QByteArray difat(const Layout& layout) {
    BiffBuffer out;
    quint32 next = compound::HeaderFatSlots;
    for (quint32 d = 0; d < layout.difatSectors; ++d) {
        for (int i = 0; i < DifatEntriesPerSector; ++i, ++next)
            out.u32(next < layout.fatSectors ? layout.firstFat() + next : compound::FreeSector);
        out.u32(d + 1 < layout.difatSectors ? layout.firstDifat() + d + 1 : compound::EndOfChain);
    }
    return out.data();
}

void directoryEntry(BiffBuffer& out, const QString& name, quint8 type, quint32 child, quint32 start,
                    quint32 size) {
    const qsizetype begin = out.size();
    out.chars(name, false);
    out.zeros(int(64 - (out.size() - begin)));
    out.u16(name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    out.u8(type);
    out.u8(type ? 1 : 0); // black
    out.u32(NoStream);    // left sibling
    out.u32(NoStream);    // right sibling
    out.u32(child);
    out.zeros(16 + 4 + 8 + 8); // class id, state, times
    out.u32(start);
    out.u32(size);
    out.u32(0);
}

QByteArray directory(const QString& streamName, quint32 streamSize) {
    BiffBuffer out;
    directoryEntry(out, QStringLiteral("Root Entry"), 5, 1, compound::EndOfChain, 0);
    directoryEntry(out, streamName, 2, NoStream, 0, streamSize);
    directoryEntry(out, {}, 0, NoStream, 0, 0);
    directoryEntry(out, {}, 0, NoStream, 0, 0);
    return out.data();
}

bool writeAll(QIODevice& out, const QByteArray& bytes) {
    return out.write(bytes) == bytes.size();
}

} // namespace

bool writeCompoundFile(QIODevice& out, const QString& streamName, const QByteArray& stream) {
    const qsizetype size = std::max<qsizetype>(stream.size(), compound::MiniStreamCutoff);
    const Layout layout = layoutFor(size);
    const QByteArray padding(qsizetype(layout.streamSectors) * SectorSize - stream.size(), '\0');
    return writeAll(out, header(layout)) && writeAll(out, stream) && writeAll(out, padding) &&
           writeAll(out, fat(layout)) && writeAll(out, difat(layout)) &&
           writeAll(out, directory(streamName, quint32(size)));
}

} // namespace office
