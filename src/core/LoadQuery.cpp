#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"

QString QuoteSql(const QString& text) {
    QString quoted = text;
    // A NUL would end the statement text: it is joined in as char(0) between two literals.
    return quoted.replace(QLatin1Char('\''), QLatin1String("''"))
        .replace(QChar(u'\0'), QLatin1String("'||char(0)||'"));
}

namespace {

void loadPage(db::Connection& c, db::MemTable& target, const QString& from, const QString& select,
              const QVariantList& values, int page, LoadResult& result) {
    result.records = c.scalar(QStringLiteral("select count(1) as iCnt from ") + from, values).toInt();
    if (ListPageSize <= 0)
        throw db::DbError(QStringLiteral("每页行数必须大于0"));
    result.pages = result.records / ListPageSize + (result.records % ListPageSize == 0 ? 0 : 1);
    db::Statement st = c.prepare(select + QStringLiteral(" limit ? offset ?"));
    st.bindAll(values + QVariantList{ListPageSize, qint64(page - 1) * ListPageSize});
    target.load(st);
}

void loadAll(db::Connection& c, db::MemTable& target, const QString& select, const QVariantList& values,
             LoadResult& result) {
    db::Statement st = c.prepare(select);
    st.bindAll(values);
    target.load(st);
    result.records = target.rowCount();
    result.pages = result.records > 0 ? 1 : 0;
}

} // namespace

LoadResult LoadQuery(db::MemTable& target, int mode, const SqlText& table, const QString& columns,
                     const QString& order, int page, const SqlCondition& condition) {
    target.close();
    LoadResult result;
    const QString where =
        condition.isEmpty() ? QStringLiteral("where 1=1") : QStringLiteral("where ") + condition.text();
    const QString from = table.text() + QLatin1Char(' ') + where;
    const QString select = QStringLiteral("select ") + columns + QStringLiteral(" from ") + from +
                           QStringLiteral(" order by ") + order;
    const QVariantList values = table.values() + condition.values();
    try {
        db::PooledConnection c = OpenDataConnection();
        if (mode == 1)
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
