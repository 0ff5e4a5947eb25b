#pragma once

#include "platform/office/WorkbookReader.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace office {

// Collects the cells of a sheet in any order of rows and columns and turns them into a SheetTable.
class SheetRows {
public:
    explicit SheetRows(const WorkbookLimits& limits) : m_limits(limits) {}

    // Sets the cell at the 0-based row and column: "" or the reason when it lies past the limits.
    QString set(int row, int column, const QString& text);
    // The first row as field names, the rest as records without the trailing empty ones.
    void finish(SheetTable& table);

private:
    WorkbookLimits m_limits;
    QList<QStringList> m_rows;
};

// The general text of a number: up to 15 significant digits, no trailing zeros, "E" for exponents.
QString generalNumberText(double value);
// The text of a spreadsheet date serial (days since 1899-12-30, or since 1904-01-01 when date1904):
// "yyyy-mm-dd", with " hh:mm:ss" when it carries a time, "hh:mm:ss" alone below one day.
QString serialDateText(double serial, bool date1904);

} // namespace office
