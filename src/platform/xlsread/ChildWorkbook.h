#pragma once

#include "platform/office/WorkbookReader.h"

namespace xlsread {

// Reads a workbook of any kind in this process, under the limits: an .xlsx from its package, one that Excel
// encrypted under its default password decrypted first, an .xls through its BIFF records. With `sheet`
// empty the names of its worksheets, else that sheet's table. "" or the reason (a workbook without a sheet
// that can be read counts as damaged). The program reads workbooks in the reading child (XlsChildMain.cpp);
// this runs inside it.
QString readWorkbookHere(const QString& path, const QString& sheet, const office::WorkbookLimits& limits,
                         QStringList& names, office::SheetTable& table);

} // namespace xlsread
