#pragma once

#include "platform/office/FreeXlSheet.h"

#include <QByteArray>

namespace office {

// Reads the "Workbook" stream of an Excel 97-2003 workbook (BIFF8) as LibreOffice, Gnumeric and Excel
// write it: the names of its worksheets and, when `sheet` is not empty, that sheet's cells with a text
// (shared and inline texts, numbers in their general form, dates by their cell's format as SheetTable
// has them, cached results of formulas, TRUE and FALSE). "" or the reason. `biff8` is false, with nothing
// read, for a stream of an older version.
QString readBiff8Workbook(const QByteArray& stream, const QString& sheet, QStringList& names,
                          const XlsCellSink& cell, bool& biff8);

} // namespace office
