#include "admin/CompactDatabase.h"

#include "core/AppGlobals.h"
#include "core/DataConnection.h"
#include "platform/db/Connection.h"
#include "shell/Clt_DM2.h"

QString CompactDatabaseFile(const QString& path) {
    try {
        db::Connection connection(path);
        // VACUUM rewrites the file in one transaction; the checkpoints move it out of the write-ahead log
        // into the file, which then shrinks.
        connection.exec(QStringLiteral("pragma wal_checkpoint(truncate)"));
        connection.exec(QStringLiteral("vacuum"));
        connection.exec(QStringLiteral("pragma wal_checkpoint(truncate)"));
        return {};
    } catch (const std::exception& e) {
        return ExceptionText(e);
    }
}

QString CompactDatabase() {
    if (!Clt_DM1)
        return QStringLiteral("压缩失败！");
    Clt_DM1->FDMG_ConPool.setActive(false);
    const QString error = CompactDatabaseFile(AppPath(DataFileName()));
    Clt_DM1->BuildConnectionPool();
    return error.isEmpty() ? QStringLiteral("压缩成功！") : QStringLiteral("压缩失败！");
}
