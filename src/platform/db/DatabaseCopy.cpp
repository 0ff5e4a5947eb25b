#include "platform/db/DatabaseCopy.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/KeptLocks.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace db {

namespace {

constexpr int CopyBusyTimeoutMs = 10000;
const char* const SideFiles[] = {"-wal", "-shm", "-journal"};

struct Handle {
    sqlite3* db = nullptr;
    ~Handle() { sqlite3_close_v2(db); }
    QString error() const {
        return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    }
};

void openHandle(Handle& handle, const QString& path, int flags) {
    keepSqliteLocks();
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle.db, flags | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        throw DbError(handle.error());
    sqlite3_busy_timeout(handle.db, CopyBusyTimeoutMs);
}

void removeWithSideFiles(const QString& path) {
    QFile::remove(path);
    for (const char* suffix : SideFiles)
        QFile::remove(path + QLatin1String(suffix));
}

bool hasSideFiles(const QString& path) {
    for (const char* suffix : SideFiles)
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            return true;
    return false;
}

void runBackup(const QString& source, const QString& target) {
    Handle from, to;
    openHandle(from, source, SQLITE_OPEN_READWRITE);
    if (const QString problem = databaseHeaderProblem(from.db, source); !problem.isEmpty())
        throw DbError(problem);
    openHandle(to, target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!backup)
        throw DbError(to.error());
    // One step copies everything under one read transaction: a consistent snapshot, while writers in
    // WAL mode go on.
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
        const int code = stepped != SQLITE_DONE ? stepped : finished;
        throw DbError(QString::fromUtf8(sqlite3_errstr(code)), code);
    }
}

void execute(const Handle& handle, const char* sql) {
    if (sqlite3_exec(handle.db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(handle.error());
}

// How long the live file is waited for when another connection has it for a moment.
constexpr int HoldBusyTimeoutMs = 2000;

// Takes the live file under SQLite's own exclusive lock and keeps it until the handle closes: its log is
// written back into it and it leaves WAL mode, which SQLite allows only to the one connection of the file,
// so that no other connection has it; from then on every other client, of this process or another, that
// opens the file waits or is refused until the lock goes, also one that opened it by its name a moment
// before it was replaced.
void holdExclusively(Handle& handle, const QString& live) {
    openHandle(handle, live, SQLITE_OPEN_READWRITE);
    sqlite3_busy_timeout(handle.db, HoldBusyTimeoutMs);
    const auto journalMode = [&handle](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle.db, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw DbError(handle.error());
        const QByteArray mode =
            sqlite3_step(statement) == SQLITE_ROW
                ? QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)))
                : QByteArray();
        sqlite3_finalize(statement);
        return mode;
    };
    try {
        // Leaving WAL mode writes the log back and removes it with the shared memory.
        if (journalMode("pragma journal_mode=DELETE") != "delete")
            throw DbError(QString());
        // A write transaction takes the exclusive lock, and the locking mode keeps it after the commit.
        execute(handle, "pragma locking_mode=EXCLUSIVE");
        execute(handle, "begin exclusive");
        execute(handle, "commit");
        // Another connection may have opened the file between the two steps and taken it back to WAL mode.
        if (journalMode("pragma journal_mode") != "delete")
            throw DbError(QString());
    } catch (const DbError&) {
        throw DbError(QStringLiteral("数据文件正在使用中"));
    }
    if (hasSideFiles(live))
        throw DbError(QStringLiteral("数据文件仍被其他连接打开"));
}

// Writes a file's or folder's data to the disk. Only for a file no connection of the process holds: closing
// the descriptor would drop the locks of those connections.
void syncToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void syncFolderOf(const QString& path) {
    syncToDisk(QFileInfo(path).absolutePath());
}

// Replaces the file at `to` in one step (rename(2)); false when it cannot, as across file systems.
bool renameOver(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The replacement, complete and on the disk, at a name beside the live file from which one rename puts it
// in place: the replacement itself, or a copy when it lies on another file system.
QString besideName(const QString& live) {
    return live + QStringLiteral(".restoring");
}

QString stageBeside(const QString& live, const QString& replacement) {
    const QString beside = besideName(live);
    removeWithSideFiles(beside);
    if (::link(QFile::encodeName(replacement).constData(), QFile::encodeName(beside).constData()) != 0)
        copyDatabase(replacement, beside);
    syncToDisk(beside);
    return beside;
}

// Keeps the live file under a second name before anything replaces it: a hard link where the file system has
// them, else a copy of its bytes, whole as the exclusive lock holds it. The live file stays where it is until
// the replacement is renamed over it.
void keepLiveFile(const QString& live, const QString& keepOldAs) {
    if (::link(QFile::encodeName(live).constData(), QFile::encodeName(keepOldAs).constData()) != 0 &&
        !QFile::copy(live, keepOldAs))
        throw DbError(QStringLiteral("无法保留原数据文件：") + keepOldAs);
    syncToDisk(keepOldAs);
    syncFolderOf(keepOldAs);
}

// The file put in place must open and pass the whole check: every page and record, and every index against
// its table.
void openReplacement(const QString& live) {
    Connection connection(live);
    const QString check = connection.scalar(QStringLiteral("pragma integrity_check(1)")).toString();
    if (check != QLatin1String("ok"))
        throw DbError(check);
}

} // namespace

void copyDatabase(const QString& source, const QString& target) {
    if (!QFileInfo(source).isFile())
        throw DbError(QStringLiteral("文件不存在：") + source);
    removeWithSideFiles(target);
    try {
        runBackup(source, target);
    } catch (...) {
        removeWithSideFiles(target);
        throw;
    }
}

QString checkDatabaseIntegrity(const QString& path) {
    try {
        Connection connection(path, Connection::Mode::ReadOnly);
        // Every page and record, and every index against its table.
        const QString check = connection.scalar(QStringLiteral("pragma integrity_check(1)")).toString();
        return check == QLatin1String("ok") ? QString() : check;
    } catch (const DbError& e) {
        return e.message();
    }
}

void replaceDatabaseFile(const QString& live, const QString& replacement, const QString& keepOldAs) {
    if (!QFileInfo(replacement).isFile())
        throw DbError(QStringLiteral("文件不存在：") + replacement);
    if (QFileInfo::exists(keepOldAs))
        throw DbError(QStringLiteral("文件已存在：") + keepOldAs);
    const bool hadLive = QFileInfo::exists(live);
    Handle hold;
    if (hadLive)
        holdExclusively(hold, live);
    const QString incoming = stageBeside(live, replacement);
    try {
        if (hadLive)
            keepLiveFile(live, keepOldAs);
        if (!renameOver(incoming, live))
            throw DbError(QStringLiteral("无法写入数据文件：") + QString::fromLocal8Bit(strerror(errno)));
        syncFolderOf(live);
    } catch (...) {
        removeWithSideFiles(incoming);
        QFile::remove(keepOldAs);
        throw;
    }
    // The old file, kept, goes out of the lock only now that the live name holds the new one.
    sqlite3_close_v2(hold.db);
    hold.db = nullptr;
    try {
        openReplacement(live);
    } catch (...) {
        // The log of the refused file must not meet the old one.
        for (const char* suffix : SideFiles)
            QFile::remove(live + QLatin1String(suffix));
        if (hadLive)
            renameOver(keepOldAs, live);
        else
            QFile::remove(live);
        syncFolderOf(live);
        throw;
    }
    QFile::remove(replacement);
}

void removeInterruptedReplacement(const QString& live) {
    removeWithSideFiles(besideName(live));
}

} // namespace db
