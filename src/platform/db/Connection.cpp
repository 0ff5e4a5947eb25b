/*
 * Opens one SQLite connection, checks that the file is a usable database, and runs statements on
 * it for its owning thread. Opening goes from the header check through a schema read to WAL mode
 * and the SQL functions, and a failure at any step closes the handle. Frequent statements are kept
 * compiled by their text and reset after each use. Transaction wraps begin and commit, and rolls
 * back when its scope is left early.
 */
#include "platform/db/Connection.h"

#include "platform/db/DbError.h"
#include "platform/db/KeptLocks.h"
#include "platform/db/SqlFunctions.h"

#include <QFileInfo>
#include <QUrl>
#include <chrono>
#include <sqlite3.h>

namespace db {

namespace {
constexpr int BusyTimeoutMs = 10000;

// Setting the journal mode can be answered "database is locked" at once, without the busy handler, while
// other connections take and give up their locks (as when two threads open and write at once); it is
// tried again until the busy timeout is spent.
void setWalMode(sqlite3* db) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyTimeoutMs);
    for (;;) {
        const int rc = sqlite3_exec(db, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return;
        // Extended result codes are on by now, so the low byte is compared: 261
        // (SQLITE_BUSY_RECOVERY) & 0xff is 5, SQLITE_BUSY.
        if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline)
            throw DbError::lastOf(db);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The 15 characters and the closing zero fill exactly the 16 bytes of the file header, and the
// zero is compared too.
const char SqliteHeader[16] = "SQLite format 3";
} // namespace

QString databaseHeaderProblem(sqlite3* handle, const QString& path) {
    sqlite3_file* file = nullptr;
    char head[sizeof SqliteHeader] = {};
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return QStringLiteral("无法读取文件：%1").arg(path);
    // A file shorter than the header gives a short-read error and is refused here, even an empty
    // one, which SQLite itself would accept as an empty database.
    if (file->pMethods->xRead(file, head, sizeof head, 0) != SQLITE_OK ||
        memcmp(head, SqliteHeader, sizeof SqliteHeader) != 0)
        return QStringLiteral("不是有效的数据库文件：%1").arg(path);
    return {};
}

namespace {

// An examined copy is opened as immutable: SQLite takes no locks and writes no -wal or -shm beside it.
QByteArray openName(const QString& path, Connection::Mode mode) {
    if (mode == Connection::Mode::Memory)
        return ":memory:";
    if (mode == Connection::Mode::ReadWrite)
        return path.toUtf8();
    // The path is percent-encoded so that a ? or # in a file name is not taken for a part of the
    // URI. The name works only together with SQLITE_OPEN_URI in openFlags.
    return "file:" + QUrl::fromLocalFile(path).toEncoded(QUrl::RemoveScheme) + "?immutable=1";
}

// NOMUTEX leaves out SQLite's own locking of the connection, so only one thread at a time may use
// it; checkThread enforces this. Only the memory mode may create a database.
int openFlags(Connection::Mode mode) {
    switch (mode) {
    case Connection::Mode::ReadWrite:
        return SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    case Connection::Mode::ReadOnly:
        return SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    case Connection::Mode::Memory:
        break;
    }
    return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
}

} // namespace

Connection::Connection(const QString& path, Mode mode) : m_path(path) {
    keepSqliteLocks();
    if (mode != Mode::Memory && !QFileInfo(path).isFile())
        throw DbError(QStringLiteral("文件不存在：%1").arg(path));
    const int rc = sqlite3_open_v2(openName(path, mode).constData(), &m_db, openFlags(mode), nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the error text and must be
        // closed after it is read.
        const DbError error = m_db ? DbError::lastOf(m_db) : DbError(QStringLiteral("out of memory"), rc);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw error;
    }
    // Set before the first read, so that reading the schema already waits for other connections'
    // locks.
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 1);
    try {
        if (mode != Mode::Memory)
            if (const QString problem = databaseHeaderProblem(m_db, path); !problem.isEmpty())
                throw DbError(problem);
        // Reading the schema proves the file is a usable database before anything is written to it.
        exec(QStringLiteral("select count(*) from sqlite_master"));
        if (mode == Mode::ReadWrite)
            setWalMode(m_db);
        registerSqlFunctions(m_db);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the handle is closed here.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

Connection::~Connection() {
    // Kept statements go first, as sqlite3_close_v2 puts off the real close while any statement is
    // left. The explicit rollback ends an open transaction at once even then.
    m_kept.clear();
    if (m_db) {
        if (sqlite3_get_autocommit(m_db) == 0)
            sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
}

void Connection::checkThread() const {
    if (std::this_thread::get_id() != m_owner)
        throw DbError(QStringLiteral("数据库连接属于另一个线程"));
}

void Connection::exec(const QString& sql) {
    checkThread();
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(m_db));
        sqlite3_free(err);
        throw DbError(msg, sqlite3_extended_errcode(m_db), sqlite3_system_errno(m_db));
    }
}

Statement Connection::prepare(const QString& sql) {
    checkThread();
    return Statement(m_db, sql);
}

std::shared_ptr<Statement> Connection::keep(const QString& sql) {
    checkThread();
    if (const auto found = m_kept.constFind(sql); found != m_kept.constEnd())
        return *found;
    // Compiled before the cache is touched, so a text that fails to compile does not empty it.
    auto statement = std::make_shared<Statement>(m_db, sql);
    if (m_kept.size() >= KeptStatementLimit)
        m_kept.clear();
    m_kept.insert(sql, statement);
    return statement;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& values) {
    Statement st = prepare(sql);
    st.bindAll(values);
    return st.step() ? st.value(0) : QVariant();
}

int Connection::execute(const QString& sql, const QVariantList& values) {
    Statement st = prepare(sql);
    st.bindAll(values);
    return st.execute();
}

// The returned reference is good until a later call finds a new schema version and replaces the
// catalog.
const SchemaCatalog& Connection::catalog() {
    qint64 version = 0;
    {
        const ReusedStatement st = reuse(QStringLiteral("pragma schema_version"));
        version = st->step() ? st->int64(0) : 0;
    }
    if (!m_catalog || version != m_catalogVersion) {
        m_catalog = std::make_unique<SchemaCatalog>(SchemaCatalog::read(*this));
        // Set after the read, so a read that throws is tried again on the next call.
        m_catalogVersion = version;
    }
    return *m_catalog;
}

// Every save begins and commits: their statements are kept rather than compiled each time.
void Connection::begin() {
    reuse(QStringLiteral("begin immediate"))->step();
}
void Connection::commit() {
    reuse(QStringLiteral("commit"))->step();
}
void Connection::rollback() {
    // SQLite ends a transaction by itself after some errors, such as a full disk, and a rollback
    // would then fail.
    if (inTransaction())
        exec(QStringLiteral("rollback"));
}
bool Connection::inTransaction() const {
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}
bool Connection::inWriteTransaction() const {
    return m_db && sqlite3_txn_state(m_db, "main") == SQLITE_TXN_WRITE;
}

Transaction::~Transaction() {
    if (!m_done) {
        // An exception leaving a destructor would end the program, so a failed rollback is
        // swallowed.
        try {
            m_c.rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    m_c.commit();
    // If the commit throws, m_done stays false and the destructor rolls back.
    m_done = true;
}

} // namespace db
