/*
 * Checks a chosen backup and unpacks what can be restored into a staging folder. A zip goes
 * through plan, which judges the entries by the archive's listing, then through unpack and the
 * check for each kind; a bare .bak is copied and checked directly. The helpers refuse a backup by
 * throwing, which VerifyBackupFile turns into a message. Any message empties both the entry list
 * and the staging folder.
 */
#include "admin/RestoreVerify.h"

#include "core/AppGlobals.h"
#include "core/DataConnection.h"
#include "core/DataFileSchema.h"
#include "core/FileRoutines.h"
#include "platform/db/Connection.h"
#include "platform/db/DatabaseCopy.h"
#include "platform/db/DbError.h"
#include "platform/office/ZipArchive.h"
#include "platform/report/TemplateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The length is given so that the closing zero byte is kept; a conversion from the literal alone
// would stop before it. An SQLite 3 file begins with these 16 bytes.
const QByteArray SqliteHeader("SQLite format 3\0", 16);
const QString DataKind = QStringLiteral("数据文件");
const QString TemplateKind = QStringLiteral("打印样式");

enum class EntryKind { Ignored, Data, Template };

struct Planned {
    // Position in zip.entries(), needed to extract the entry and to find its name as stored in the
    // archive.
    int index;
    QString name; // safe relative name
    EntryKind kind;
};

// "data.bak" is Data, but "old/data.bak" is Ignored, since a data copy must lie at the root.
// "print/sub/a.FR3" is a Template: case does not matter and deeper folders are allowed.
EntryKind kindOf(const QString& safeName) {
    const QFileInfo info(safeName);
    if (!safeName.contains(QLatin1Char('/')) &&
        info.suffix().compare(QLatin1String("bak"), Qt::CaseInsensitive) == 0)
        return EntryKind::Data;
    if (safeName.startsWith(QLatin1String("Print/"), Qt::CaseInsensitive) &&
        info.suffix().compare(QLatin1String("fr3"), Qt::CaseInsensitive) == 0)
        return EntryKind::Template;
    return EntryKind::Ignored;
}

void prepareStaging(const QString& staging) {
    // Removes the link itself, so that ClearDirectory does not empty the folder it points to.
    if (QFileInfo(staging).isSymLink())
        QFile::remove(staging);
    if (!ClearDirectory(staging) || !QDir().mkpath(staging))
        throw db::DbError(QStringLiteral("无法清空文件夹：") + staging);
}

// Whether the entry would be a data copy or a template but for where it lies or how its name ends: under a
// folder of its own, with a blank after its extension.
bool looksRestorable(const QString& safeName) {
    const QString suffix = QFileInfo(safeName.trimmed()).suffix();
    return suffix.compare(QLatin1String("bak"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("fr3"), Qt::CaseInsensitive) == 0;
}

qint64 limitOf(EntryKind kind, const RestoreLimits& limits) {
    return kind == EntryKind::Data ? limits.maxDataBytes : limits.maxTemplateBytes;
}

// Decides what to unpack, and names the entries left out that look like backup files; throws for an archive
// that is refused as a whole.
QList<Planned> plan(const office::ZipReader& zip, const RestoreLimits& limits, QStringList& misplaced) {
    const QList<office::ZipEntry>& entries = zip.entries();
    if (entries.size() > limits.maxEntries)
        throw db::DbError(QStringLiteral("备份文件的条目过多"));
    QList<Planned> planned;
    qint64 total = 0, compressed = 0;
    for (int i = 0; i < entries.size(); ++i) {
        const office::ZipEntry& e = entries[i];
        // Names and links are checked before the kind, so even an entry that would not be unpacked
        // can refuse the whole archive.
        const QString name = office::safeEntryName(e.name);
        if (name.isEmpty())
            throw db::DbError(QStringLiteral("备份文件含有无效的路径：") + e.name);
        if (e.isLink)
            throw db::DbError(QStringLiteral("备份文件含有链接：") + e.name);
        const EntryKind kind = e.isDirectory ? EntryKind::Ignored : kindOf(name);
        if (kind == EntryKind::Ignored) {
            if (!e.isDirectory && looksRestorable(name))
                misplaced << e.name;
            continue;
        }
        // From here on the checks concern just the entries to be unpacked; ignored ones have been
        // passed over.
        if (e.encrypted)
            throw db::DbError(QStringLiteral("备份文件已加密，无法读取"));
        if (e.size < 0 || e.size > limitOf(kind, limits))
            throw db::DbError(QStringLiteral("备份文件中的文件过大：") + e.name);
        // Every file unpacked counts, the data copy and the templates alike.
        total += e.size;
        // A negative compressed size counts as 0, so it cannot lower the sum.
        compressed += qMax<qint64>(e.compressedSize, 0);
        // Compares the sums so far, not the single entry, so many small files are caught together.
        // With the default limits, 100 MB unpacked from 400 KB is refused: it is above 64 MB, and
        // 200 * 400 KB is only about 78 MB.
        if (total > limits.ratioCheckedFrom && total > qMax<qint64>(compressed, 1) * limits.maxRatio)
            throw db::DbError(QStringLiteral("备份文件中的文件压缩比异常：") + e.name);
        if (total > limits.maxTotalBytes)
            throw db::DbError(QStringLiteral("备份文件解压后过大"));
        planned << Planned{i, name, kind};
    }
    // Which of two data copies is the shop's is not known: the archive is refused, not restored from one.
    QStringList data;
    for (const Planned& p : planned)
        if (p.kind == EntryKind::Data)
            data << entries[p.index].name;
    if (data.size() > 1)
        throw db::DbError(QStringLiteral("备份文件中有%1个数据文件（%2），无法确定恢复哪一个")
                              .arg(data.size())
                              .arg(data.join(QStringLiteral("、"))));
    return planned;
}

// The target's folder is made first, because a template's path contains Print/ and perhaps deeper
// folders. The kind decides which size limit and which header bytes go to extract.
void unpack(const office::ZipReader& zip, const Planned& p, const QString& target,
            const RestoreLimits& limits) {
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        throw db::DbError(QStringLiteral("无法建立文件夹：") + QFileInfo(target).absolutePath());
    const QString failed = zip.extract(p.index, target, limitOf(p.kind, limits),
                                       p.kind == EntryKind::Data ? SqliteHeader : QByteArray());
    if (!failed.isEmpty())
        throw db::DbError(failed);
}

// Where a data copy is unpacked: under a short name of its own, which the database opens wherever it opens
// the data file itself (it limits the length of the paths it opens); the list shows the copy's own name.
QString stagedDataPath(const QString& staging, int number) {
    return staging + QStringLiteral("/d%1.bak").arg(number);
}

// A data copy that fails its check throws and so refuses the whole backup, whereas addTemplate
// leaves a bad file out and goes on.
void addData(VerifiedBackup& result, const QString& name, const QString& path) {
    const QString problem = CheckDataCopy(path);
    if (!problem.isEmpty())
        throw db::DbError(name + QStringLiteral("：") + problem);
    result.entries << RestoreEntry{name, DataKind, QStringLiteral("0"), path};
}

// An unreadable template is deleted from staging and listed as skipped. If that happens to every
// entry, the result has no entries and no message either, so a caller must look at both.
void addTemplate(VerifiedBackup& result, const QString& name, const QString& path) {
    report::ReportTemplate tmpl;
    if (!report::loadTemplate(path, tmpl).isEmpty()) {
        QFile::remove(path);
        result.skippedTemplates << name;
        return;
    }
    result.entries << RestoreEntry{name, TemplateKind, QStringLiteral("1"), path};
}

void verifyArchive(VerifiedBackup& result, const QString& chosen, const QString& staging,
                   const RestoreLimits& limits) {
    const office::ZipReader zip(chosen);
    // Set as a message and not thrown, so it is shown without the prefix that VerifyBackupFile
    // puts before the text of an exception.
    if (!zip.isOpen()) {
        result.message = zip.libraryError().isEmpty() ? QStringLiteral("备份文件不是有效的zip压缩文件！")
                                                      : zip.libraryError();
        return;
    }
    QStringList misplaced;
    // Goes through all entries before the first one is unpacked, so a refusal here comes while
    // staging is still empty.
    const QList<Planned> planned = plan(zip, limits, misplaced);
    if (planned.isEmpty()) {
        result.message = QStringLiteral("备份文件中没有可以恢复的数据文件或打印样式");
        if (!misplaced.isEmpty())
            result.message += QStringLiteral("（数据文件须在压缩文件的最上层、打印样式须在Print文件夹中，"
                                             "名称以.bak或.fr3结尾：") +
                              misplaced.join(QStringLiteral("、")) + QStringLiteral("）");
        return;
    }
    int dataCopies = 0;
    for (const Planned& p : planned) {
        // The number is raised before use, so the first data copy becomes d1.bak. plan lets at
        // most one through. Templates keep their relative path under staging.
        const QString target = p.kind == EntryKind::Data ? stagedDataPath(staging, ++dataCopies)
                                                         : staging + QLatin1Char('/') + p.name;
        unpack(zip, p, target, limits);
        if (p.kind == EntryKind::Data)
            addData(result, zip.entries()[p.index].name, target);
        else
            addTemplate(result, zip.entries()[p.index].name, target);
    }
}

// The chosen file is copied, not used in place, because a restore later rebuilds parts of the
// staged file and moves it over the data file.
void verifyBareCopy(VerifiedBackup& result, const QString& chosen, const QString& staging) {
    const QString name = QFileInfo(chosen).fileName();
    const QString target = stagedDataPath(staging, 1);
    QFile source(chosen);
    // QFile::copy does not overwrite, so it relies on prepareStaging having emptied the folder.
    if (!source.copy(target))
        throw db::DbError(source.errorString());
    addData(result, name, target);
}

} // namespace

// The first test that fails gives the reason. The order matters: the queries on xt_accountset and
// aa_staff come after the test that the program's tables are there.
QString CheckDataCopy(const QString& path) {
    const QString integrity = db::checkDatabaseIntegrity(path);
    if (!integrity.isEmpty())
        return QStringLiteral("不是完好的数据文件（") + integrity + QStringLiteral("）");
    try {
        // Opened read-only, as checking must not change the file.
        db::Connection connection(path, db::Connection::Mode::ReadOnly);
        QString foreign = MissingProgramTables(connection);
        if (foreign.isEmpty())
            foreign = ForeignProgramDefinitions(connection);
        if (!foreign.isEmpty())
            return QStringLiteral("不是本软件的数据文件（") + foreign + QStringLiteral("）");
        bool ok = false;
        // An empty or non-numeric value leaves ok false and is refused. Versions from 1 up to
        // SchemaVersion pass, since RestoreApply adds later columns to an older file; a newer one
        // is refused.
        const int version = connection
                                .scalar(QStringLiteral("select cfgvalues from xt_accountset where cfgkey=?"),
                                        {QStringLiteral("dbver")})
                                .toString()
                                .trimmed()
                                .toInt(&ok);
        if (!ok || version < 1 || version > SchemaVersion)
            return QStringLiteral("数据版本不符，本软件不能使用该数据文件");
        // A null useflag counts as 0, so such a staff member still qualifies. Without a match,
        // nobody could log in as administrator after the restore.
        if (connection
                .scalar(QStringLiteral("select count(*) from aa_staff where gly_flag=1 and loginflag=1 and "
                                       "coalesce(useflag,0)=0"))
                .toLongLong() == 0)
            return QStringLiteral("数据文件中没有可以登录的管理员，恢复后无法登录");
        return {};
    } catch (const db::DbError& e) {
        // A failure to open or query the file becomes the reason too, so callers need not catch
        // DbError themselves.
        return e.message();
    }
}

VerifiedBackup VerifyBackupFile(const QString& chosen, const QString& staging, const RestoreLimits& limits) {
    VerifiedBackup result;
    // Takes the part after the last dot in lower case, so "shop.old.ZIP" is handled as a zip.
    const QString extension = QFileInfo(chosen).suffix().toLower();
    try {
        // Done before the extension is looked at, so files from an earlier verification are gone
        // even when this one is refused.
        prepareStaging(staging);
        if (extension == QLatin1String("bak"))
            verifyBareCopy(result, chosen, staging);
        else if (extension == QLatin1String("zip"))
            verifyArchive(result, chosen, staging, limits);
        else
            result.message = QStringLiteral("无效的备份文件！");
    } catch (const std::exception& e) {
        result.message = QStringLiteral("验证备份文件失败！详细信息：") + ReasonText(e);
    }
    // Entries added before a failure point to files deleted here, so the list and the folder are
    // emptied together.
    if (!result.message.isEmpty()) {
        result.entries.clear();
        ClearDirectory(staging);
    }
    return result;
}
