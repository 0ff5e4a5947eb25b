/*
 * Looks up a job's statements by SQL text and notes each one handed out, so that one call, or the
 * destructor, resets them together.
 */
#include "core/StatementCache.h"

#include "platform/db/Connection.h"

#include <algorithm>

StatementCache::StatementCache(db::Connection& connection) : m_connection(connection) {}
StatementCache::~StatementCache() {
    resetAll();
}

db::Statement& StatementCache::statement(const QString& sql) {
    auto& slot = m_statements[sql];
    if (!slot)
        slot = m_connection.keep(sql);
    // Reset even when reused within the job, since an earlier use may have left it mid-read.
    slot->reset();
    if (std::find(m_used.begin(), m_used.end(), slot.get()) == m_used.end())
        m_used.push_back(slot.get());
    return *slot;
}

void StatementCache::resetAll() {
    for (db::Statement* s : m_used)
        s->reset();
    m_used.clear();
}
