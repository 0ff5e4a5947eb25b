#include "core/SaveStatements.h"

#include "platform/db/Connection.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace {

QString placeholders(int n) {
    QStringList marks(n, QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

} // namespace

SaveStatements::SaveStatements(db::Connection& connection) : m_cache(connection) {}
SaveStatements::~SaveStatements() = default;

void SaveStatements::requireColumns(const QString& sql, const QString& table, const QStringList& columns,
                                    bool distinct) {
    const db::SchemaCatalog& catalog = connection().catalog();
    if (catalog.isChecked(sql))
        return;
    const db::TableSchema* schema = catalog.table(table);
    if (!schema)
        throw SaveRequestError(QStringLiteral("表不存在：%1").arg(table));
    QSet<QString> seen;
    for (const QString& c : columns) {
        if (!schema->hasColumn(c))
            throw SaveRequestError(QStringLiteral("表 %1 没有列 %2").arg(table, c));
        if (distinct && seen.contains(c.toLower()))
            throw SaveRequestError(QStringLiteral("表 %1 的列 %2 出现两次").arg(table, c));
        seen.insert(c.toLower());
    }
    catalog.setChecked(sql);
}

db::Statement& SaveStatements::prepared(const QString& sql, const QString& table,
                                        const QStringList& columns) {
    if (!m_cache.contains(sql))
        requireColumns(sql, table, columns, false);
    return m_cache.statement(sql);
}

qint64 SaveStatements::count(const QString& table, const QString& countColumn,
                             const QList<ConditionTerm>& condition) {
    QStringList columns{countColumn};
    QStringList terms;
    QVariantList values;
    for (const ConditionTerm& t : condition) {
        columns << t.column;
        terms << t.column + t.op + QLatin1Char('?');
        values << BoundValue(t.value);
    }
    QString sql = QStringLiteral("select count(%1) as iCnt from %2").arg(countColumn, table);
    if (!terms.isEmpty())
        sql += QStringLiteral(" where ") + terms.join(QStringLiteral(" and "));
    db::Statement& s = prepared(sql, table, columns);
    s.bindAll(values);
    return s.step() ? s.int64(0) : 0;
}

void SaveStatements::insert(const QString& table, const QString& columns, const QVariantList& values,
                            const QVariantList& tail) {
    const qsizetype count = values.size() + tail.size();
    LastInsert& last = m_lastInsert;
    if (last.statement && last.values == count && last.table == table && last.columns == columns) {
        last.statement->reset();
    } else {
        last = {};
        const QString sql =
            QStringLiteral("insert into %1(%2)values(%3)").arg(table, columns, placeholders(int(count)));
        if (!m_cache.contains(sql) && !connection().catalog().isChecked(sql)) {
            if (ColumnCount(columns) != count)
                throw SaveRequestError(QStringLiteral("表 %1 的列数与值数不同").arg(table));
            requireColumns(sql, table, columns.split(QLatin1Char(',')), true);
        }
        last = {table, columns, count, &m_cache.statement(sql)};
    }
    // The text has a placeholder for every value and the tail's, in their order.
    db::Statement& s = *last.statement;
    int index = 0;
    for (const QVariant& v : values)
        s.bind(++index, v);
    for (const QVariant& v : tail)
        s.bind(++index, v);
    s.execute();
}

void SaveStatements::update(const QString& table, const QJsonObject& set, const KeyCondition& where) {
    QStringList columns = set.keys();
    QStringList items;
    QVariantList values;
    for (const QString& c : columns) {
        items << c + QStringLiteral("=?");
        values << BoundValue(set.value(c));
    }
    values << where.key;
    db::Statement& s = prepared(
        QStringLiteral("update %1 set %2 where %3=?").arg(table, items.join(QLatin1Char(',')), where.column),
        table, columns + QStringList{where.column});
    s.bindAll(values);
    s.execute();
}

void SaveStatements::remove(const QString& table, const KeyCondition& where) {
    db::Statement& s =
        prepared(QStringLiteral("delete from %1 where %2=?").arg(table, where.column), table, {where.column});
    s.bind(1, where.key);
    s.execute();
}
