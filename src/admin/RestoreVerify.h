#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One file of a backup that can be restored: its name in the backup, "数据文件" (flag "0") or "打印样式"
// (flag "1"), and where it lies unpacked in the staging folder.
struct RestoreEntry {
    QString name;
    QString kindText;
    QString kindFlag;
    QString path;
};

struct VerifiedBackup {
    QString message; // "" when the file verified
    QList<RestoreEntry> entries;
    QStringList skippedTemplates; // .fr3 entries that do not read as templates, left out
};

// Limits of what a backup archive may unpack to.
struct RestoreLimits {
    int maxEntries = 10000;
    qint64 maxDataBytes = qint64(4) << 30;
    qint64 maxTemplateBytes = qint64(64) << 20;
    qint64 maxTotalBytes = qint64(8) << 30;
    // Above this size an entry may expand at most maxRatio times its compressed size.
    qint64 ratioCheckedFrom = qint64(64) << 20;
    int maxRatio = 200;
};

// "" when the file is one of the program's data files that this version can use (sound, with every table
// and view of the program holding all its columns under the program's own definitions, a known dbver, and
// an active administrator who may log in), else the reason.
QString CheckDataCopy(const QString& path);

// Empties the staging folder and unpacks the chosen backup into it: a ".bak" file as it is, or from a
// ".zip" archive only its root ".bak" entries and its "Print/" ".fr3" entries; each data copy under a short
// name of its own (d1.bak, d2.bak, …), so that it opens in any folder the data file opens in, listed by its
// own name. The archive is refused as a
// whole, before anything is unpacked, when an entry's name could reach outside the folder, an entry is a
// link, or the counts and sizes break the limits; an entry is refused when its bytes do not match its size
// and CRC. Every data copy must pass CheckDataCopy. Messages: "无效的备份文件！", "备份文件不是有效的zip
// 压缩文件！", "备份文件中没有可以恢复的数据文件或打印样式" (with the entries that lie or are named amiss),
// "验证备份文件失败！详细信息：" + the reason.
VerifiedBackup VerifyBackupFile(const QString& chosen, const QString& staging,
                                const RestoreLimits& limits = {});
