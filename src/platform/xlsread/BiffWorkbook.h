#pragma once

#include "platform/xlsread/BiffReader.h"

namespace xlsread {

// Reads an .xls file in this process: the workbook stream of its compound file's root storage ("Workbook",
// else Excel 5.0's "Book"), or a bare BIFF stream, through readBiffWorkbook. The names of its worksheets
// and, when `sheet` is not empty, that sheet's cells. "" or the reason. The program reads such files in the
// child process of XlsChildMain.cpp; this runs inside it.
QString readXlsFile(const QString& path, const QString& sheet, QStringList& names, const CellSink& cell);

} // namespace xlsread
