#pragma once

#include <QByteArray>
#include <QString>

namespace xlsread {

enum class CompoundRead { Read, NoSuchStream, NotCompound, Damaged };

// Reads the stream of the given name (compared without case) from the root storage of a compound document
// (OLE2, versions 3 and 4) held whole in memory, as Excel 97-2003 keeps its "Workbook" stream. Every
// sector number, chain and size is checked against the file: a damaged document gives Damaged, never a
// read outside it or a chain that loops.
CompoundRead readCompoundStream(const QByteArray& file, const QString& name, QByteArray& stream);

} // namespace xlsread
