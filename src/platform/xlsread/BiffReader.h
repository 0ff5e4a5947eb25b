#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace xlsread {

// Takes one cell with a text (0-based row and column): "" to go on, else the reason to stop reading.
using CellSink = std::function<QString(int row, int column, const QString& text)>;

// The refusal of the workbooks of Excel 2.x to 4.0, which this reader does not read.
inline const QString OldExcelRefusal =
    QStringLiteral("这是Excel 2.x–4.0格式的工作簿，请在Excel中另存为.xlsx后再导入");

// Reads the workbook stream of an Excel 5.0/95 (BIFF5) or 97-2003 (BIFF8) workbook as Excel, LibreOffice
// and Gnumeric write it: the names of its worksheets and, when `sheet` is not empty, that sheet's cells
// with a text (shared, inline and rich texts, numbers in their general form, dates by their cell's format
// as SheetTable has them, cached results of formulas, TRUE and FALSE). A BIFF5 text is read in the
// workbook's code page. A stream encrypted with Excel's default password is decrypted first. "" or the
// reason.
QString readBiffWorkbook(QByteArray stream, const QString& sheet, QStringList& names, const CellSink& cell);

// Whether the bytes begin with the BOF record of an Excel 2.x-4.0 sheet or workbook.
bool isOldBiff(const QByteArray& bytes);

} // namespace xlsread
