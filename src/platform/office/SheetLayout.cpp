/*
 * Holds the rules that fit a table to a spreadsheet's limits: rows per sheet, text length and
 * column width, along with the message for a failed export.
 */
#include "platform/office/SheetLayout.h"

#include <QDir>
#include <algorithm>

namespace office {

QList<SheetRange> splitIntoSheets(int rowCount, int maxDataRows) {
    QList<SheetRange> sheets;
    int first = 0;
    do {
        // With 10 rows and a maximum of 4 the counts are 4, 4 and 2. maxDataRows must be positive,
        // or first would never advance.
        const int count = std::min(maxDataRows, rowCount - first);
        sheets.append({QStringLiteral("Sheet%1").arg(sheets.size() + 1), first, count});
        first += count;
    } while (first < rowCount);
    return sheets;
}

QString limitCellText(const QString& text) {
    return text.size() <= MaxCellTextLength ? text : text.left(MaxCellTextLength);
}

// Both formulas give 1 at 12 pixels, so widths run on without a jump; 75 pixels give 10.
double pixelsToCharacters(int pixels) {
    // The default font's digit is 7 pixels wide plus 5 pixels of cell padding.
    return pixels <= 12 ? pixels / 12.0 : (pixels - 5) / 7.0;
}

QString cannotWriteMessage(const QString& path, const QString& reason) {
    const QString message = QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path);
    return reason.isEmpty() ? message : message + QStringLiteral("（") + reason + QStringLiteral("）");
}

} // namespace office
