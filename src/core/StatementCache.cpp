#include "core/StatementCache.h"

#include "platform/db/Connection.h"

StatementCache::StatementCache(db::Connection& connection) : m_connection(connection) {}
StatementCache::~StatementCache() {
    resetAll();
}

db::Statement& StatementCache::statement(const QString& sql) {
    auto& slot = m_statements[sql];
    if (!slot)
        slot = m_connection.keep(sql);
    slot->reset();
    return *slot;
}

void StatementCache::resetAll() {
    for (auto& [sql, statement] : m_statements)
        statement->reset();
}
