#include "core/LoadQuery.h"

#include "core/AppGlobals.h"
#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "platform/db/SchemaCatalog.h"

#include <algorithm>
#include <optional>

QString QuoteSql(const QString& text) {
    QString quoted = text;
    // A NUL would end the statement text: it is joined in as char(0) between two literals.
    return quoted.replace(QLatin1Char('\''), QLatin1String("''"))
        .replace(QChar(u'\0'), QLatin1String("'||char(0)||'"));
}

namespace {

// A zero page size fails the load.
void requirePageSize() {
    if (ListPageSize <= 0)
        throw db::DbError(QStringLiteral("每页行数必须大于0"));
}

int pagesOf(int records) {
    requirePageSize();
    return records / ListPageSize + (records % ListPageSize == 0 ? 0 : 1);
}

void countRows(db::Connection& c, const QString& from, const QVariantList& values, LoadResult& result) {
    const db::ReusedStatement count = c.reuse(QStringLiteral("select count(1) as iCnt from ") + from);
    count->bindAll(values);
    result.records = count->step() ? count->value(0).toInt() : 0;
}

void loadPage(db::Connection& c, db::MemTable& target, const QString& from, const QString& select,
              const QVariantList& values, int page, LoadResult& result) {
    countRows(c, from, values, result);
    result.pages = pagesOf(result.records);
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

// The keys on the page when the condition has up to KeyedPageKeys keys (which also give the counts);
// nothing for a condition with more.
std::optional<QVariantList> pageKeys(db::Connection& c, const QString& keys, const QVariantList& values,
                                     int page, LoadResult& result) {
    requirePageSize();
    const qint64 offset = std::max<qint64>(0, qint64(page - 1) * ListPageSize);
    const db::ReusedStatement st = c.reuse(keys + QStringLiteral(" limit ?"));
    st->bindAll(values + QVariantList{KeyedPageKeys + 1});
    QVariantList onPage;
    qint64 read = 0;
    for (; st->step(); ++read)
        if (read >= offset && read < offset + ListPageSize)
            onPage << st->value(0);
    if (read > KeyedPageKeys)
        return std::nullopt;
    result.records = int(read);
    result.pages = pagesOf(result.records);
    return onPage;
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

QString fromWhere(const SqlFrom& table, const SqlCondition& condition) {
    return table.text() + (condition.isEmpty() ? QStringLiteral(" where 1=1")
                                               : QStringLiteral(" where ") + condition.text());
}

QString orderedSelect(const QString& what, const QString& from, const SqlOrder& order) {
    return QStringLiteral("select ") + what + QStringLiteral(" from ") + from + QStringLiteral(" order by ") +
           order.text();
}

// Runs the statements of a load on a pooled connection once the names are checked; a failure leaves the
// target closed and logs the select named.
template <class Body>
LoadResult runLoad(db::MemTable& target, const SqlFrom& table, const SqlColumns& columns,
                   const SqlOrder& order, const QString& select, Body body) {
    LoadResult result;
    try {
        db::PooledConnection c = OpenDataConnection();
        requireNames(*c, table, columns, order);
        body(*c, result);
        result.ok = true;
    } catch (const std::exception& e) {
        target.close();
        WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"),
                      ExceptionText(e) + QLatin1Char('(') + select + QLatin1Char(')'));
    }
    return result;
}

} // namespace

LoadResult LoadQuery(db::MemTable& target, QueryMode mode, const SqlFrom& table, const SqlColumns& columns,
                     const SqlOrder& order, int page, const SqlCondition& condition) {
    // The target keeps its rows until the load replaces them (its views are reset once) or fails.
    const QString from = fromWhere(table, condition);
    const QString select = orderedSelect(columns.text(), from, order);
    const QVariantList values = table.values() + condition.values();
    return runLoad(target, table, columns, order, select, [&](db::Connection& c, LoadResult& result) {
        if (mode == QueryMode::Paged)
            loadPage(c, target, from, select, values, page, result);
        else
            loadAll(c, target, select, values, result);
    });
}

LoadResult LoadKeyedPage(db::MemTable& target, const SqlFrom& table, SqlConst key, const SqlColumns& columns,
                         const SqlOrder& order, int page, const SqlCondition& condition) {
    const QString from = fromWhere(table, condition);
    const QString keys = orderedSelect(key.toString(), from, order);
    const QString select = orderedSelect(columns.text(), from, order);
    const QVariantList values = table.values() + condition.values();
    return runLoad(target, table, columns, order, select, [&](db::Connection& c, LoadResult& result) {
        const std::optional<QVariantList> onPage = pageKeys(c, keys, values, page, result);
        if (!onPage) {
            loadPage(c, target, from, select, values, page, result);
            return;
        }
        const QStringList marks(onPage->size(), QStringLiteral("?"));
        const db::ReusedStatement st = c.reuse(
            orderedSelect(columns.text(),
                          table.text() + QStringLiteral(" where ") + key.toString() +
                              QStringLiteral(" in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                          order));
        st->bindAll(table.values() + *onPage);
        target.load(*st);
    });
}
