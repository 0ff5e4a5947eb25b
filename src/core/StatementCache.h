#pragma once

#include <QHashFunctions>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

namespace db {
class Connection;
class Statement;
} // namespace db

// The prepared statements one job (a save) uses on a connection, by their text. They are the connection's
// kept statements (Connection::keep), prepared once for the connection's life; the cache resets every one
// it used when it ends, before the connection goes back to its pool.
class StatementCache {
public:
    explicit StatementCache(db::Connection& connection);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    db::Connection& connection() { return m_connection; }
    bool contains(const QString& sql) const { return m_statements.count(sql) > 0; }
    // The statement of the text, reset and without bindings; prepared on first use. Throws db::DbError.
    db::Statement& statement(const QString& sql);
    // Resets every statement handed out since the last reset, so none holds a read open.
    void resetAll();

private:
    db::Connection& m_connection;
    std::unordered_map<QString, std::shared_ptr<db::Statement>> m_statements;
    std::vector<db::Statement*> m_used; // handed out since the last resetAll
};
