/*
 * Turns SQLite result codes and system errors into messages for the person using the program.
 * DbError::lastOf takes both codes from a connection; reason judges by them alone, while
 * openFailureReason also looks at the path and its folder. Both return an empty string when no
 * case fits, which leaves the caller to choose the words.
 */
#include "platform/db/DbError.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <sqlite3.h>
#include <unistd.h>

namespace db {

namespace {

const char TooManyOpenFiles[] = "打开的文件过多，请关闭一些程序后再试";

bool tooManyOpenFiles(int systemError) {
    // EMFILE is the limit of this process, ENFILE that of the whole system.
    return systemError == EMFILE || systemError == ENFILE;
}

} // namespace

// Call it before anything else uses the connection: the next SQLite call may replace the error it
// reads.
DbError DbError::lastOf(sqlite3* handle) {
    return DbError(QString::fromUtf8(sqlite3_errmsg(handle)), sqlite3_extended_errcode(handle),
                   sqlite3_system_errno(handle));
}

QString DbError::reason() const {
    // The first match wins, so an extended code must stand before its primary code:
    // SQLITE_IOERR_SHMSIZE has SQLITE_IOERR in its low byte and would otherwise get the general
    // read and write text.
    static const struct {
        int code;
        const char* text;
    } reasons[] = {
        {SQLITE_FULL, "磁盘空间已满，数据无法写入"},
        {SQLITE_BUSY, "数据文件正被其他程序占用，请稍后再试"},
        {SQLITE_LOCKED, "数据文件正被其他程序占用，请稍后再试"},
        {SQLITE_READONLY, "数据文件只读，无法写入"},
        {SQLITE_PERM, "没有写入数据文件的权限"},
        {SQLITE_CANTOPEN, "无法打开数据文件"},
        // The log's index file of a full disk cannot grow.
        {SQLITE_IOERR_SHMSIZE, "磁盘空间已满，数据无法写入"},
        {SQLITE_IOERR, "读写数据文件时出错"},
        {SQLITE_CORRUPT, "数据文件已损坏"},
        {SQLITE_NOTADB, "数据文件已损坏"},
        {SQLITE_CONSTRAINT, "数据不符合数据文件中数据表的约束条件"},
    };
    // A trigger's RAISE is no constraint of the tables, though SQLite reports it as one.
    if (m_code == SQLITE_CONSTRAINT_TRIGGER)
        return {};
    // Comes before the table, whose entry for the SQLite code would hide the real cause.
    if (tooManyOpenFiles(m_systemError))
        return QString::fromUtf8(TooManyOpenFiles);
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
    // which is SQLITE_BUSY. Code 0 matches no entry.
    for (const auto& r : reasons)
        if (r.code == m_code || r.code == (m_code & 0xff))
            return QString::fromUtf8(r.text);
    return {};
}

namespace {

// The longest path of a data file SQLite opens and writes: the longest name it makes beside the file, the
// rollback journal's ("-journal"), must stay within its limit of a path.
bool pathTooLong(const QString& path, int& limit) {
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    // sizeof counts the closing zero, so 8 is taken off: a limit of 512 leaves 504.
    limit = (vfs ? vfs->mxPathname : 512) - int(sizeof "-journal" - 1);
    // Measured in encoded bytes of the absolute path, not in characters: in UTF-8 most Chinese
    // characters take three.
    return QFile::encodeName(QFileInfo(path).absoluteFilePath()).size() > limit;
}

bool writable(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool anyOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

QString openFailureReason(const QString& path, const DbError& error) {
    const int code = error.code() & 0xff;
    const int system = error.systemError();
    int limit = 0;
    if (pathTooLong(path, limit))
        return QStringLiteral("文件路径过长（不能超过%1个字节），请把程序放到路径较短的文件夹中").arg(limit);
    if (anyOf(code, {SQLITE_BUSY, SQLITE_LOCKED}))
        return QStringLiteral("文件正被其他程序占用，请关闭该程序后再试");
    if (tooManyOpenFiles(system))
        return QString::fromUtf8(TooManyOpenFiles);
    // The errno is asked as well, since a full disk can also surface under a more general SQLite
    // code.
    if (code == SQLITE_FULL || anyOf(system, {ENOSPC, EDQUOT}))
        return QStringLiteral("磁盘空间已满，请清理磁盘后再试");
    const bool accessRefused =
        anyOf(code, {SQLITE_READONLY, SQLITE_PERM, SQLITE_CANTOPEN}) || anyOf(system, {EACCES, EPERM, EROFS});
    // The folder is tested before the file, because SQLite has to create its journal there even
    // when the file itself can be written.
    if (accessRefused && !writable(QFileInfo(path).absolutePath()))
        return QStringLiteral("文件所在的文件夹无法写入，请检查文件夹的权限");
    if (accessRefused && !writable(path))
        return QStringLiteral("文件只读，无法写入，请检查文件的权限");
    // Reached only when neither permission test found a more exact reason.
    if (code == SQLITE_CANTOPEN)
        return QStringLiteral("无法打开文件");
    if (code == SQLITE_IOERR)
        return QStringLiteral("读写文件时出错（%1）").arg(QString::fromLocal8Bit(strerror(system)));
    return {};
}

} // namespace db
