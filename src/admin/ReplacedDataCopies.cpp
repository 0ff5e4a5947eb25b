/*
 * Keeps a JSON record of the data files that restores put aside, and deletes such a copy once
 * enough backup days have been counted for it. Both public functions read the whole record, change
 * the list in memory and write it back whole, so nothing is held between calls. Deletion goes by
 * the names in the record, not by a listing of the folder.
 */
#include "admin/ReplacedDataCopies.h"

#include "admin/BackupRetention.h"
#include "core/AppGlobals.h"
#include "platform/os/WholeFile.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString folder() {
    return AppPath(QStringLiteral("自动备份数据/"));
}

QString recordPath() {
    return folder() + QStringLiteral("恢复前副本记录.json");
}

struct RecordedCopy {
    QString fileName;
    BackupDayCount days;
};

// A record that is missing, cannot be opened or is not valid JSON gives an empty list, not an
// error.
QList<RecordedCopy> readRecord() {
    QFile file(recordPath());
    QList<RecordedCopy> copies;
    if (!file.open(QIODevice::ReadOnly))
        return copies;
    for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).object().value(u"copies").toArray()) {
        const QJsonObject o = v.toObject();
        const QString name = o.value(u"file").toString();
        // Only a name inside the folder: the record never leads outside it.
        if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
            continue;
        copies << RecordedCopy{name,
                               BackupDayCount(QDate::fromString(o.value(u"newest").toString(), Qt::ISODate),
                                              o.value(u"counted").toInt())};
    }
    return copies;
}

QString writeRecord(const QList<RecordedCopy>& copies) {
    QJsonArray list;
    for (const RecordedCopy& c : copies)
        list.append(QJsonObject{{QStringLiteral("file"), c.fileName},
                                {QStringLiteral("newest"), c.days.newest().toString(Qt::ISODate)},
                                {QStringLiteral("counted"), c.days.counted()},
                                {QStringLiteral("beforeJump"), c.days.beforeJump().toString(Qt::ISODate)}});
    return os::writeWholeFile(recordPath(),
                              QJsonDocument(QJsonObject{{QStringLiteral("copies"), list}}).toJson());
}

} // namespace

QString LogReplacedDataCopy(const QString& copyPath) {
    QList<RecordedCopy> copies = readRecord();
    // Cut down to the bare file name, because readRecord drops names that contain a folder.
    copies << RecordedCopy{QFileInfo(copyPath).fileName(), BackupDayCount(QDate::currentDate())};
    return writeRecord(copies);
}

QString PruneReplacedDataCopies(int retentionDays) {
    if (retentionDays <= 0 || !QFileInfo::exists(recordPath()))
        return {};
    QList<RecordedCopy> kept;
    for (RecordedCopy& copy : readRecord()) {
        const QFileInfo file(folder() + copy.fileName);
        if (!file.isFile() || file.isSymLink())
            continue;
        // Today is counted before the comparison: with a retention of 7, a copy stays at a count
        // of 7 and goes at 8.
        copy.days.see(QDate::currentDate());
        // When the deletion fails, the copy stays in the record and is tried again at the next
        // pruning.
        if (copy.days.counted() > retentionDays && QFile::remove(file.filePath()))
            continue;
        kept << copy;
    }
    return writeRecord(kept);
}
