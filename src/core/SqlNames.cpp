#include "core/SqlNames.h"

#include "platform/db/DbError.h"
#include "platform/db/SchemaCatalog.h"

#include <QRegularExpression>

namespace {

// A column name, optionally after a table alias: "billcode", "a.billcode".
const QRegularExpression& nameForm() {
    // Anchored at the very end: "$" would also match before a final line feed.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("(?:[A-Za-z_][A-Za-z0-9_]*\\.)?([A-Za-z_][A-Za-z0-9_]*)")));
    return form;
}

bool isColumnOf(const db::SchemaCatalog& catalog, const QStringList& tables, const QString& column) {
    for (const QString& table : tables) {
        const db::TableSchema* t = catalog.table(table);
        if (t && t->hasColumn(column))
            return true;
    }
    return false;
}

} // namespace

void RequireOutsideNames(const db::SchemaCatalog& catalog, const OutsideNames& names) {
    for (const QString& name : names.names) {
        const QRegularExpressionMatch m = nameForm().match(name);
        if (!m.hasMatch() || !isColumnOf(catalog, names.tables, m.captured(1)))
            throw db::DbError(QStringLiteral("列名无效：%1（不是 %2 的列）")
                                  .arg(name, names.tables.join(QLatin1Char(','))));
    }
}

SqlFrom SqlFrom::checkedTable(const QString& name) {
    SqlFrom from;
    from.m_table = name;
    return from;
}

SqlColumns::SqlColumns(SqlConst head, QStringList names, QStringList tables)
    : m_head(head), m_outside{std::move(names), std::move(tables)} {}

SqlColumns SqlColumns::assembled(const QString& text) {
    SqlColumns columns;
    columns.m_assembled = text;
    return columns;
}

QString SqlColumns::text() const {
    if (!m_assembled.isEmpty())
        return m_assembled;
    QStringList parts;
    if (!m_head.isEmpty())
        parts << m_head.toString();
    parts << m_outside.names;
    return parts.join(QLatin1Char(','));
}

SqlOrder::SqlOrder(const QString& column, Qt::SortOrder direction, QStringList tables, SqlConst tail)
    : m_tail(tail), m_direction(direction), m_outside{{column}, std::move(tables)} {}

QString SqlOrder::text() const {
    if (m_outside.isEmpty())
        return m_tail.toString();
    QString text = m_outside.names.front() +
                   (m_direction == Qt::AscendingOrder ? QStringLiteral(" asc") : QStringLiteral(" desc"));
    if (!m_tail.isEmpty())
        text += QLatin1Char(',') + m_tail.toString();
    return text;
}
