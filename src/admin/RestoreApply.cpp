/*
 * Carries out a restore from the ticked entries: the data file is swapped first and the templates
 * are copied after it, so a failure with the data leaves the templates untouched. The helpers
 * report failures by throwing, and RestoreFiles turns them into its message. The entries' paths
 * must still lead to the unpacked files when it is called.
 */
#include "admin/RestoreApply.h"

#include "admin/ReplacedDataCopies.h"

#include "core/AppGlobals.h"
#include "core/DataConnection.h"
#include "core/DataFileSchema.h"
#include "core/ErrorLog.h"
#include "core/FileRoutines.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/DatabaseCopy.h"
#include "platform/db/DbError.h"
#include "platform/office/AtomicSave.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Folders below Print/ are not kept: "Print/a/b.fr3" is written to Print/b.fr3, and of two
// templates with the same file name the later one stays.
void restoreTemplate(const RestoreEntry& entry) {
    const QString target = AppPath(QStringLiteral("Print/")) + QFileInfo(entry.path).fileName();
    QFile source(entry.path);
    if (!source.open(QIODevice::ReadOnly))
        throw db::DbError(source.errorString() + QStringLiteral("：") + entry.name);
    const QString failed = office::saveAtomically(target, [&source](QIODevice& out) {
        while (!source.atEnd()) {
            // Reads 65536 bytes at a time. An empty read before the end means a read error; like a
            // short write, it returns false to give up the save.
            const QByteArray chunk = source.read(1 << 16);
            if (chunk.isEmpty() || out.write(chunk) != chunk.size())
                return false;
        }
        return true;
    });
    if (!failed.isEmpty())
        throw db::DbError(failed);
}

// Closes the pool for the swap and opens it again afterwards, also after a failure.
class PoolPause {
public:
    // Without a pool, both the constructor and the destructor do nothing.
    PoolPause() {
        if (ConnectionPool)
            ConnectionPool->setActive(false);
    }
    ~PoolPause() {
        if (ConnectionPool)
            ConnectionPool->setActive(true);
    }
};

// Nothing the copy derives from its data is trusted: its indexes, search tables, triggers and kept serials
// are made again before it is put in place; a copy of an earlier layout gets the columns added since.
void rebuildDerived(const QString& copy) {
    db::Connection connection(copy);
    // Columns come first, as the derived objects made next may refer to them.
    AddLaterColumns(connection);
    EnsureDerivedSchema(connection, db::DerivedSchema::Make::Always);
}

void restoreData(const RestoreEntry& entry) {
    if (!QDir().mkpath(AppPath(QStringLiteral("自动备份数据"))))
        throw db::DbError(QStringLiteral("无法建立文件夹：") + AppPath(QStringLiteral("自动备份数据")));
    // Works on the unpacked copy before the swap, so an exception here leaves the live data file
    // as it was. The connection is closed again when the call returns.
    rebuildDerived(entry.path);
    const QString kept = ReplacedDataCopyPath(QDateTime::currentDateTime());
    {
        // Ends with this block, so the pool is open again before the copy is recorded or an error
        // logged.
        const PoolPause pause;
        db::replaceDatabaseFile(AppPath(DataFileName()), entry.path, kept);
    }
    // Unrecorded, the copy is never pruned: it stays, and the restore stands.
    if (const QString unwritten = LogReplacedDataCopy(kept); !unwritten.isEmpty())
        WriteErrorLog(0, -1, 0, QStringLiteral("L_10000"),
                      QStringLiteral("恢复前的数据副本未能记录，不会自动清理：") + unwritten);
}

} // namespace

QString ReplacedDataCopyPath(const QDateTime& time) {
    // The operator's name is cleaned because it may hold characters that a file name cannot. The
    // time adds 14 digits, and "_data.bak" is handed over separately as the ending.
    return UntakenPath(AppPath(QStringLiteral("自动备份数据/")) + VersionText() + QLatin1Char('_') +
                           CleanFileNamePart(CurrentOperatorName) + QStringLiteral("_恢复前_") +
                           time.toString(QStringLiteral("yyyyMMddhhmmss")),
                       QStringLiteral("_data.bak"));
}

QString RestoreFiles(const QList<RestoreEntry>& ticked) {
    try {
        if (!QDir().mkpath(AppPath(QStringLiteral("Print"))))
            throw db::DbError(QStringLiteral("无法建立文件夹：") + AppPath(QStringLiteral("Print")));
        // Points into ticked, and the loop has no break, so a later data entry takes the place of
        // an earlier one.
        const RestoreEntry* data = nullptr;
        for (const RestoreEntry& entry : ticked)
            if (entry.kindFlag == QLatin1String("0"))
                data = &entry;
        if (data)
            restoreData(*data);
        for (const RestoreEntry& entry : ticked)
            if (entry.kindFlag != QLatin1String("0"))
                restoreTemplate(entry);
        return {};
    } catch (const std::exception& e) {
        return QStringLiteral("恢复备份文件失败！详细信息：") + ReasonText(e);
    }
}
