#include "platform/office/SheetRows.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace office {

QString SheetRows::set(int row, int column, const QString& text) {
    if (row < 0 || row >= m_limits.maxRows)
        return QStringLiteral("工作表的行数超出上限（%1行）").arg(m_limits.maxRows);
    if (column < 0 || column >= m_limits.maxColumns)
        return QStringLiteral("工作表的列数超出上限（%1列）").arg(m_limits.maxColumns);
    if (text.isEmpty())
        return {};
    if (m_rows.size() <= row)
        m_rows.resize(row + 1);
    QStringList& cells = m_rows[row];
    if (cells.size() <= column)
        cells.resize(column + 1);
    cells[column] = text;
    return {};
}

void SheetRows::finish(SheetTable& table) {
    table = {};
    if (m_rows.isEmpty())
        return;
    const QStringList& header = m_rows.first();
    int width = header.size();
    for (const QStringList& cells : m_rows)
        width = std::max(width, static_cast<int>(cells.size()));
    for (int c = 0; c < width; ++c) {
        const QString caption = c < header.size() ? header[c].trimmed() : QString();
        table.fields << (caption.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : caption);
    }
    qsizetype last = m_rows.size() - 1;
    auto blank = [](const QStringList& cells) {
        return std::all_of(cells.begin(), cells.end(),
                           [](const QString& t) { return t.trimmed().isEmpty(); });
    };
    while (last > 0 && blank(m_rows[last]))
        --last;
    table.rows.reserve(last);
    for (qsizetype r = 1; r <= last; ++r) {
        QStringList cells = std::move(m_rows[r]);
        cells.resize(width);
        table.rows << std::move(cells);
    }
    m_rows.clear();
}

QString generalNumberText(double value) {
    if (!std::isfinite(value))
        return {};
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0)
        text[e] = QLatin1Char('E');
    return text;
}

QString serialDateText(double serial, bool date1904) {
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.99999)
        return generalNumberText(serial);
    double days = std::floor(serial);
    // Seconds rounded to the nearest whole second, carrying into the day.
    qint64 seconds = std::llround((serial - days) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;
    }
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds));
    if (days == 0 && !date1904)
        return time.toString(QStringLiteral("hh:mm:ss"));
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
