#include "platform/db/DbError.h"

#include <sqlite3.h>

namespace db {

QString DbError::reason() const {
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
    for (const auto& r : reasons)
        if (r.code == m_code || r.code == (m_code & 0xff))
            return QString::fromUtf8(r.text);
    return {};
}

} // namespace db
