#pragma once

#include "platform/db/SchemaCatalog.h"
#include "platform/db/Statement.h"

#include <QHash>
#include <QString>
#include <memory>
#include <thread>

struct sqlite3;

namespace db {

// The use of a statement a connection keeps prepared: reset when the use ends, so that it never holds a read
// open while the connection waits in its pool.
class ReusedStatement {
public:
    explicit ReusedStatement(std::shared_ptr<Statement> s) : m_s(std::move(s)) {}
    ~ReusedStatement() { m_s->reset(); }
    ReusedStatement(const ReusedStatement&) = delete;
    ReusedStatement& operator=(const ReusedStatement&) = delete;
    Statement& operator*() const { return *m_s; }
    Statement* operator->() const { return m_s.get(); }

private:
    std::shared_ptr<Statement> m_s;
};

// One physical SQLite connection. It belongs to the thread that opened it or last took it from the pool
// (adopt()); any other thread that tries to use it gets a DbError.
class Connection {
public:
    enum class Mode {
        ReadWrite, // the program's own connections, in WAL journal mode
        ReadOnly,  // a copy that is only examined: nothing is written, no journal file is made
        Memory,    // a new empty database in memory; the path is not used
    };
    // Opens an existing database file; never creates one. Throws DbError.
    explicit Connection(const QString& path, Mode mode = Mode::ReadWrite);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }

    // Runs one or more statements without parameters. Throws DbError.
    void exec(const QString& sql);
    Statement prepare(const QString& sql);
    // The statement of the text, prepared on its first use and kept with the connection (up to
    // KeptStatementLimit texts; then the kept ones are let go, and live on only where they are in use).
    // Whoever steps it resets it when done. Throws DbError.
    std::shared_ptr<Statement> keep(const QString& sql);
    // keep() for one use, reset when the use ends.
    ReusedStatement reuse(const QString& sql) { return ReusedStatement(keep(sql)); }
    static constexpr int KeptStatementLimit = 256;
    // Prepares, binds the values to the placeholders and runs a statement; the first column of its first
    // row, or an invalid QVariant when there is no row. Throws DbError.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    // Prepares, binds and runs a statement that returns no rows; the number of changed rows.
    int execute(const QString& sql, const QVariantList& values = {});

    // The tables and columns of the file, read again after any change of the schema. Throws DbError.
    const SchemaCatalog& catalog();

    // Makes the calling thread the owner.
    void adopt() { m_owner = std::this_thread::get_id(); }

    // Write transactions take the write lock at once (BEGIN IMMEDIATE).
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;
    // True inside a transaction that holds the write lock.
    bool inWriteTransaction() const;

private:
    void checkThread() const;

    sqlite3* m_db = nullptr;
    QString m_path;
    std::thread::id m_owner = std::this_thread::get_id();
    QHash<QString, std::shared_ptr<Statement>> m_kept;
    std::unique_ptr<SchemaCatalog> m_catalog;
    qint64 m_catalogVersion = -1;
};

// "" when the file open in the handle starts with the SQLite header, else the reason. The header is read
// through SQLite's own descriptor: a descriptor of the file opened and closed beside it would drop every
// lock the process holds on the file (POSIX locks belong to the process and go with any close), and another
// process would then take the file for unused and remove its log.
QString databaseHeaderProblem(sqlite3* handle, const QString& path);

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
