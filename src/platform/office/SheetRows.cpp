/*
 * Turns loose cells into a table with named fields, and formats numbers and date serials as text.
 * SheetRows gathers cells through set, in any order, and finish then sorts them, measures the used
 * area and builds the rows. Both charge the same memory budget before they allocate, so a sheet is
 * refused before it grows too large.
 */
#include "platform/office/SheetRows.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace office {

QString SheetRows::set(int row, int column, const QString& text) {
    if (row < 0 || row >= m_limits.maxRows)
        return QStringLiteral("工作表的行数超出上限（%1行）").arg(m_limits.maxRows);
    if (column < 0 || column >= m_limits.maxColumns)
        return QStringLiteral("工作表的列数超出上限（%1列）").arg(m_limits.maxColumns);
    if (text.isEmpty())
        return {};
    // The list may hold twice its entries while it grows.
    if (!m_budget.charge(2 * qint64(sizeof(Entry)) + 2 * text.size()))
        return workbookMemoryRefusal(m_budget);
    m_cells.append({row, column, text});
    return {};
}

QString SheetRows::finish(SheetTable& table) {
    table = {};
    // The collected cells move out, so the object is empty again whatever the outcome, though
    // their charges stay in the budget.
    QList<Entry> cells = std::move(m_cells);
    m_cells.clear();
    if (cells.isEmpty())
        return {};
    // Later cells of the same position win, as they did when the sheet was written.
    std::stable_sort(cells.begin(), cells.end(), [](const Entry& a, const Entry& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    // Starts at 0 because the first row supplies the field names even when it is blank. Cells of
    // blanks only do not extend the table.
    int last = 0;
    for (const Entry& e : cells)
        if (!e.text.trimmed().isEmpty())
            last = std::max(last, e.row);
    // Only rows that are kept count, so a blank cell far to the right below the last record does
    // not widen the table.
    int width = 0;
    for (const Entry& e : cells)
        if (e.row <= last)
            width = std::max(width, e.column + 1);
    // Computed in 64 bits, since the default limits allow 1048576 × 16384 cells, which is more
    // than an int holds.
    const qint64 cellCount = qint64(last + 1) * width;
    if (cellCount > m_limits.minCells + m_sourceBytes)
        return QStringLiteral("工作表的范围（%1行×%2列）远大于它所含的内容，请删除多余的行和列后再导入")
            .arg(last + 1)
            .arg(width);
    if (!m_budget.charge(cellCount * qint64(sizeof(QString)) + qint64(last + 1) * 64))
        return workbookMemoryRefusal(m_budget);
    QList<QStringList> rows(last + 1, QStringList(width));
    for (Entry& e : cells)
        if (e.row <= last)
            rows[e.row][e.column] = std::move(e.text);
    cells.clear();
    for (int c = 0; c < width; ++c) {
        const QString caption = rows[0][c].trimmed();
        table.fields << (caption.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : caption);
    }
    rows.removeFirst();
    table.rows = std::move(rows);
    return {};
}

QString workbookMemoryRefusal(const MemoryBudget& budget) {
    return QStringLiteral("工作簿的内容超出可读取的上限（%1MB），请分成几个较小的工作簿再导入")
        .arg(budget.cap() >> 20);
}

QString tooManySheetsRefusal() {
    return QStringLiteral("文件已损坏或不是有效的Excel工作簿（工作表超过%1个）").arg(MaxWorkbookSheets);
}

QString missingSheetRefusal(const QString& sheet) {
    return QStringLiteral("工作簿中没有工作表“%1”").arg(sheet);
}

QString generalNumberText(double value) {
    if (!std::isfinite(value))
        return {};
    // Whole numbers below 1e15 are written out in full, while 1e15 itself takes the path below and
    // becomes "1E+15".
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0)
        text[e] = QLatin1Char('E');
    return text;
}

QString serialDateText(double serial, bool date1904) {
    // A value outside the range of dates is shown as a plain number instead of being refused.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.99999)
        return generalNumberText(serial);
    double days = std::floor(serial);
    // Seconds rounded to the nearest whole second, carrying into the day.
    qint64 seconds = std::llround((serial - days) * 86400.0);
    // A serial of 0.999999 rounds to 86400 seconds and becomes day 1 at midnight. The carry has to
    // come before the test for a time alone, which would otherwise show that value as a time.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;
    }
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds));
    if (days == 0 && !date1904)
        return time.toString(QStringLiteral("hh:mm:ss"));
    // In the 1900 system serial 59 gives 1900-02-28 and 61 gives 1900-03-01, each from its own
    // base.
    QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // Serials before 1900-03-01 count the non-existent 1900-02-29.
    if (!date1904 && days < 61)
        base = QDate(1899, 12, 31);
    const QDate date = base.addDays(static_cast<qint64>(days));
    QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
    if (seconds != 0)
        text += QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss"));
    return text;
}

} // namespace office
