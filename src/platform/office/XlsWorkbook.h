#pragma once

#include "platform/office/FreeXlSheet.h"

namespace office {

// Reads an Excel 97-2003 workbook in this process, as the reading child does: the names of its sheets and,
// when `sheet` is not empty, that sheet's cells. A BIFF8 workbook goes to our own reader, older versions
// and files that are no compound document to FreeXL. "" or the reason.
QString readXlsWorkbook(const QString& path, const QString& sheet, QStringList& names,
                        const XlsCellSink& cell);

} // namespace office
