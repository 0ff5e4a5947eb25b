#pragma once

#include "platform/office/WorkbookReader.h"

namespace office {

// The program's side of the .xls reading: it starts the reading child (kvx_xlsread beside the program,
// platform/xlsread/) and takes its reply. Only the child reads BIFF records, so a fault on a damaged file
// ends that process and gives a message here. The child's address space and time are bounded, and the
// cells it hands back are held under the read's limits.
QString listXlsSheets(const QString& path, QStringList& names);
QString readXlsSheet(const QString& path, const QString& sheet, SheetTable& table,
                     const WorkbookLimits& limits);
// readXlsSheet through the given reading program instead of kvx_xlsread.
QString readXlsSheetThrough(const QString& program, const QString& path, const QString& sheet,
                            SheetTable& table, const WorkbookLimits& limits);

} // namespace office
