#pragma once

#include "platform/db/SchemaCatalog.h"
#include "platform/db/Statement.h"

#include <QString>
#include <memory>
#include <thread>

struct sqlite3;

namespace db {

// One physical SQLite connection. It belongs to the thread that opened it or last took it from the pool
// (adopt()); any other thread that tries to use it gets a DbError.
class Connection {
public:
    enum class Mode {
        ReadWrite, // the program's own connections, in WAL journal mode
        ReadOnly,  // a copy that is only examined: nothing is written, no journal file is made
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

    static bool isDatabaseFile(const QString& path, QString* reason = nullptr);

private:
    void checkThread() const;

    sqlite3* m_db = nullptr;
    QString m_path;
    std::thread::id m_owner = std::this_thread::get_id();
    std::unique_ptr<SchemaCatalog> m_catalog;
    qint64 m_catalogVersion = -1;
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
