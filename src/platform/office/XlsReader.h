#pragma once

#include "platform/office/WorkbookReader.h"

namespace office {

// Excel 97-2003 workbooks read through FreeXL.
QString listXlsSheets(const QString& path, QStringList& names);
QString readXlsSheet(const QString& path, const QString& sheet, SheetTable& table,
                     const WorkbookLimits& limits);

} // namespace office
