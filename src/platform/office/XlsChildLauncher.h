#pragma once

#include "platform/office/WorkbookReader.h"

namespace office {

// The program's side of reading a workbook: it starts the reading child (kvx_xlsread beside the program,
// platform/xlsread/) and takes its reply. Only the child reads what is inside the file (ZIP packages, XML,
// compound documents, decryption, BIFF records), so a fault on a damaged file, or a hostile one that would
// take all memory or time, ends that process and gives a message here. The child's address space and time
// are bounded, and the names and cells it hands back are held under the read's limits. A read whose
// `stopped` answers true is ended at once, the child with it.
QString listSheetsInChild(const QString& path, QStringList& names, const WorkbookLimits& limits,
                          const ReadStopped& stopped = {});
QString readSheetInChild(const QString& path, const QString& sheet, SheetTable& table,
                         const WorkbookLimits& limits, const ReadStopped& stopped = {});
// readSheetInChild through the given reading program instead of kvx_xlsread.
QString readSheetThrough(const QString& program, const QString& path, const QString& sheet, SheetTable& table,
                         const WorkbookLimits& limits, const ReadStopped& stopped = {});

} // namespace office
