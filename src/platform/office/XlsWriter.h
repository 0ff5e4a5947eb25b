#pragma once

#include "platform/office/CellSource.h"

#include <QString>

namespace office {

// Writes the cells as an Excel 97-2003 workbook (BIFF8 in a compound file): a caption row, then the rows;
// numbers as numbers in their column's number format, texts in the shared string table as UTF-16.
// More rows than one sheet holds go on in further sheets. Returns "" on success, else the message; the
// target is replaced only when the new file is complete.
QString writeXls(const CellSource& source, const QString& path);

} // namespace office
