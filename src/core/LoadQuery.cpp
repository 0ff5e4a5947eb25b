#include "core/LoadQuery.h"

#include "core/AppGlobals.h"
#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "platform/db/SchemaCatalog.h"

QString QuoteSql(const QString& text) {
    QString quoted = text;
    // A NUL would end the statement text: it is joined in as char(0) between two literals.
    return quoted.replace(QLatin1Char('\''), QLatin1String("''"))
        .replace(QChar(u'\0'), QLatin1String("'||char(0)||'"));
}

namespace {

void loadPage(db::Connection& c, db::MemTable& target, const QString& from, const QString& select,
              const QVariantList& values, int page, LoadResult& result) {
    {
        const db::ReusedStatement count = c.reuse(QStringLiteral("select count(1) as iCnt from ") + from);
        count->bindAll(values);
        result.records = count->step() ? count->value(0).toInt() : 0;
    }
    if (ListPageSize <= 0)
        throw db::DbError(QStringLiteral("每页行数必须大于0"));
    result.pages = result.records / ListPageSize + (result.records % ListPageSize == 0 ? 0 : 1);
    const db::ReusedStatement st = c.reuse(select + QStringLiteral(" limit ? offset ?"));
    st->bindAll(values + QVariantList{ListPageSize, qint64(page - 1) * ListPageSize});
    target.load(*st);
}

void loadAll(db::Connection& c, db::MemTable& target, const QString& select, const QVariantList& values,
             LoadResult& result) {
    const db::ReusedStatement st = c.reuse(select);
    st->bindAll(values);
    target.load(*st);
    result.records = target.rowCount();
    result.pages = result.records > 0 ? 1 : 0;
}

// Names from a column configuration or a sort order must be columns of their tables.
void requireNames(db::Connection& c, const SqlFrom& table, const SqlColumns& columns, const SqlOrder& order) {
    if (table.checkedTableName().isEmpty() && columns.outsideNames().isEmpty() &&
        order.outsideNames().isEmpty())
        return;
    const db::SchemaCatalog& catalog = c.catalog();
    if (!table.checkedTableName().isEmpty())
        catalog.require(table.checkedTableName());
    RequireOutsideNames(catalog, columns.outsideNames());
    RequireOutsideNames(catalog, order.outsideNames());
}

} // namespace

LoadResult LoadQuery(db::MemTable& target, QueryMode mode, const SqlFrom& table, const SqlColumns& columns,
                     const SqlOrder& order, int page, const SqlCondition& condition) {
    // The target keeps its rows until the load replaces them (its views are reset once) or fails.
    LoadResult result;
    const QString where =
        condition.isEmpty() ? QStringLiteral("where 1=1") : QStringLiteral("where ") + condition.text();
    const QString from = table.text() + QLatin1Char(' ') + where;
    const QString select = QStringLiteral("select ") + columns.text() + QStringLiteral(" from ") + from +
                           QStringLiteral(" order by ") + order.text();
    const QVariantList values = table.values() + condition.values();
    try {
        db::PooledConnection c = OpenDataConnection();
        requireNames(*c, table, columns, order);
        if (mode == QueryMode::Paged)
            loadPage(*c, target, from, select, values, page, result);
        else
            loadAll(*c, target, select, values, result);
        result.ok = true;
    } catch (const std::exception& e) {
        target.close();
        WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"),
                      ExceptionText(e) + QLatin1Char('(') + select + QLatin1Char(')'));
    }
    return result;
}
