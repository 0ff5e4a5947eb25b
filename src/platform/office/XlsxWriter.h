#pragma once

#include "platform/office/CellSource.h"

#include <QString>

namespace office {

// Writes the cells as an Excel 2007 workbook: a caption row, then the rows; numbers as numbers in their
// column's number format. Returns "" on success, else the message; the target is replaced only when the
// new file is complete.
QString writeXlsx(const CellSource& source, const QString& path);

} // namespace office
