#pragma once

#include "platform/xlsread/BiffReader.h"

namespace xlsread {

// Reads an .xls file held whole in memory: the workbook stream of its compound file's root storage
// ("Workbook", else Excel 5.0's "Book"), or a bare BIFF stream, through readBiffWorkbook. The names of its
// worksheets and, when `sheet` is not empty, that sheet's cells. "" or the reason.
QString readXlsBytes(const QByteArray& bytes, const QString& sheet, QStringList& names, const CellSink& cell);

} // namespace xlsread
