#pragma once

#include "platform/db/Statement.h"

#include <QString>

struct sqlite3;

namespace db {

// One physical SQLite connection. Used by one thread at a time; handed out by the ConnectionManager.
class Connection {
public:
    // Opens an existing database file; never creates one. Throws DbError.
    explicit Connection(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }

    // Runs one or more statements without parameters. Throws DbError.
    void exec(const QString& sql);
    Statement prepare(const QString& sql);

    // Write transactions take the write lock at once (BEGIN IMMEDIATE).
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    static bool isDatabaseFile(const QString& path, QString* reason = nullptr);

private:
    sqlite3* m_db = nullptr;
    QString m_path;
};

// Rolls back unless commit() was reached.
class Transaction {
public:
    explicit Transaction(Connection& c) : m_c(c) { m_c.begin(); }
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& m_c;
    bool m_done = false;
};

} // namespace db
