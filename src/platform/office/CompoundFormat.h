#pragma once

#include <QtGlobal>

namespace office::compound {

// The fixed numbers of a compound document (OLE2) that the writer and the reader share.
inline constexpr char Signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
inline constexpr quint32 FreeSector = 0xFFFFFFFF;
inline constexpr quint32 EndOfChain = 0xFFFFFFFE;
inline constexpr quint32 FatSector = 0xFFFFFFFD;
inline constexpr quint32 DifatSector = 0xFFFFFFFC;
inline constexpr quint32 LastSectorNumber = 0xFFFFFFFA; // from here on the numbers mark special sectors
inline constexpr int HeaderFatSlots = 109;
inline constexpr int MiniStreamCutoff = 4096;
inline constexpr int DirectoryEntryBytes = 128;

} // namespace office::compound
