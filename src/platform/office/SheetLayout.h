#pragma once

#include <QList>
#include <QString>

namespace office {

// The rows of one sheet: data rows [firstRow, firstRow + rowCount) below a caption row.
struct SheetRange {
    QString name;
    int firstRow = 0;
    int rowCount = 0;
};

// Spreads rowCount data rows over sheets "Sheet1", "Sheet2", … of at most maxDataRows rows each; a sheet
// format's row limit so loses no row. There is always at least one sheet.
QList<SheetRange> splitIntoSheets(int rowCount, int maxDataRows);

// The longest text a spreadsheet cell holds; longer texts are cut there.
inline constexpr int MaxCellTextLength = 32767;
QString limitCellText(const QString& text);

// A column width in pixels as a spreadsheet width in characters of the default font.
double pixelsToCharacters(int pixels);

// The message of an export that could not be written, with the reason where one is known.
QString cannotWriteMessage(const QString& path, const QString& reason = {});

} // namespace office
