#include "core/LoadFirstRows.h"

#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "platform/db/MemTable.h"
#include "platform/db/Statement.h"

bool LoadFirstRows(db::MemTable& target, const SqlText& table, const QString& columns, const QString& order,
                   int rows, const SqlCondition& condition) {
    target.close();
    const QString where =
        condition.isEmpty() ? QStringLiteral(" where 1=1") : QStringLiteral(" where ") + condition.text();
    const QString select = QStringLiteral("select ") + columns + QStringLiteral(" from ") + table.text() +
                           where + QStringLiteral(" order by ") + order + QStringLiteral(" limit ?");
    try {
        db::PooledConnection c = OpenDataConnection();
        // Look-ups repeat the same statement row after row (the price policies): it is prepared once.
        const db::ReusedStatement st = c->reuse(select);
        st->bindAll(table.values() + condition.values() + QVariantList{std::max(rows, 0)});
        target.load(*st);
        return true;
    } catch (const std::exception& e) {
        target.close();
        WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"),
                      ExceptionText(e) + QLatin1Char('(') + select + QLatin1Char(')'));
        return false;
    }
}
