#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace office {

// Writes a compound document (OLE2, version 3, 512-byte sectors) holding one stream under the given
// name, as Excel 97-2003 keeps its "Workbook" stream. Streams shorter than the 4096-byte mini-stream
// cut-off are padded with zeros to it, so every stream lives in regular sectors. False on a write error.
bool writeCompoundFile(QIODevice& out, const QString& streamName, const QByteArray& stream);

} // namespace office
