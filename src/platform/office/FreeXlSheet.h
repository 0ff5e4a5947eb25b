#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace office {

// Takes one cell with a text (0-based row and column): "" to go on, else the reason to stop reading.
using XlsCellSink = std::function<QString(int row, int column, const QString& text)>;

// Reads an Excel 97-2003 workbook through FreeXL in this process: the names of its sheets and, when `sheet`
// is not empty, that sheet's cells. "" or the reason. The program itself reads such files in a child
// process (XlsReader.h); this runs inside it.
QString readXlsWithFreeXl(const QString& path, const QString& sheet, QStringList& names,
                          const XlsCellSink& cell);

} // namespace office
