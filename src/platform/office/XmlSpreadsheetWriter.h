#pragma once

#include "platform/office/CellSource.h"

#include <QString>

namespace office {

// Writes an XML spreadsheet (the Excel 2003 XML format) with one worksheet: a caption row, then typed
// cells, numbers in their column's number format, the column widths. Returns "" on success, else the
// message; the target is replaced only when complete.
QString writeXmlSpreadsheet(const CellSource& source, const QString& path);

} // namespace office
