#include "core/LoadFirstRows.h"

#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Statement.h"

bool LoadFirstRows(db::MemTable& target, const SqlText& table, const QString& columns, const QString& order,
                   int rows, const SqlCondition& condition) {
    return FirstRowsLookup(table, columns, order, rows, condition.text()).load(target, condition.values());
}

FirstRowsLookup::FirstRowsLookup(const SqlText& table, const QString& columns, const QString& order, int rows,
                                 const QString& condition)
    : m_select(QStringLiteral("select ") + columns + QStringLiteral(" from ") + table.text() +
               (condition.isEmpty() ? QStringLiteral(" where 1=1") : QStringLiteral(" where ") + condition) +
               QStringLiteral(" order by ") + order + QStringLiteral(" limit ?")),
      m_tableValues(table.values()), m_rows(std::max(rows, 0)) {}

FirstRowsLookup::~FirstRowsLookup() {
    // The statement goes before the connection it was prepared on returns to its pool, which rolls back
    // the read of a run of look-ups.
    m_statement.reset();
}

bool FirstRowsLookup::load(db::MemTable& target, const QVariantList& conditionValues) {
    target.close();
    try {
        if (!m_statement) {
            m_connection = OpenDataConnection();
            // Look-ups repeat the same statement row after row (the price policies): it is prepared once.
            m_statement = m_connection->keep(m_select);
        } else if (!m_connection->inTransaction()) {
            // A run of look-ups takes the read lock once; the pool ends the read when it takes the
            // connection back.
            m_connection->exec(QStringLiteral("begin deferred"));
        }
        const db::ReusedStatement st(m_statement);
        st->bindAll(m_tableValues + conditionValues + QVariantList{m_rows});
        target.load(*st);
        return true;
    } catch (const std::exception& e) {
        target.close();
        m_statement.reset();
        m_connection.reset();
        WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"),
                      ExceptionText(e) + QLatin1Char('(') + m_select + QLatin1Char(')'));
        return false;
    }
}
