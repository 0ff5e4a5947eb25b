#include "core/StatementCache.h"

#include "platform/db/Connection.h"

StatementCache::StatementCache(db::Connection& connection) : m_connection(connection) {}
StatementCache::~StatementCache() = default;

db::Statement& StatementCache::statement(const QString& sql) {
    auto& slot = m_statements[sql];
    if (!slot)
        slot = std::make_unique<db::Statement>(m_connection.prepare(sql));
    else
        slot->reset();
    return *slot;
}

void StatementCache::resetAll() {
    for (auto& [sql, statement] : m_statements)
        statement->reset();
}
