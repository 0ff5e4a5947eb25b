#pragma once

#include "platform/office/MemoryBudget.h"
#include "platform/office/WorkbookReader.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace office {

// Collects the cells of a sheet in any order of rows and columns, holding only the cells that carry a text,
// and turns them into a SheetTable. Every cell held is charged to the read's budget; `sourceBytes`, the
// unpacked size the cells come from, bounds how many cells the table may have (WorkbookLimits).
class SheetRows {
public:
    SheetRows(const WorkbookLimits& limits, MemoryBudget& budget, qint64 sourceBytes)
        : m_limits(limits), m_budget(budget), m_sourceBytes(sourceBytes) {}

    // Sets the cell at the 0-based row and column: "" or the reason when it lies past the limits.
    QString set(int row, int column, const QString& text);
    // The first row as field names, the rest as records without the trailing empty ones: "" or the reason
    // when the table would pass the limits (and then the table is left empty).
    QString finish(SheetTable& table);

private:
    struct Entry {
        int row;
        int column;
        QString text;
    };
    WorkbookLimits m_limits;
    MemoryBudget& m_budget;
    qint64 m_sourceBytes;
    QList<Entry> m_cells;
};

// The refusal of a workbook whose reading would pass the budget's cap.
QString workbookMemoryRefusal(const MemoryBudget& budget);
// The refusal of a workbook that lists more than MaxWorkbookSheets sheets.
QString tooManySheetsRefusal();
// The refusal of a sheet the workbook does not have.
QString missingSheetRefusal(const QString& sheet);

// The general text of a number: up to 15 significant digits, no trailing zeros, "E" for exponents.
QString generalNumberText(double value);
// The text of a spreadsheet date serial (days since 1899-12-30, or since 1904-01-01 when date1904):
// "yyyy-mm-dd", with " hh:mm:ss" when it carries a time, "hh:mm:ss" alone below one day.
QString serialDateText(double serial, bool date1904);

} // namespace office
