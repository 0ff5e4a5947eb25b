#include "appfolder/AppFolder.h"

#include "import/fields/ImportFields.h"
#include "printing/PrintStyleKind.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace appfolder {

namespace {

QString runScripts(sqlite3* db, const QString& sqlFolder) {
    const QDir dir(sqlFolder);
    const QStringList scripts = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (scripts.isEmpty())
        return QStringLiteral("no SQL files in %1").arg(sqlFolder);
    if (sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    for (const QString& name : scripts) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read %1").arg(f.fileName());
        char* err = nullptr;
        if (sqlite3_exec(db, f.readAll().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString msg = QStringLiteral("%1: %2").arg(f.fileName(), QString::fromUtf8(err));
            sqlite3_free(err);
            return msg;
        }
    }
    if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return {};
}

QString buildDatabase(const QString& sqlFolder, const QString& file) {
    sqlite3* db = nullptr;
    QString error;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        error = QStringLiteral("cannot create %1: %2").arg(file, QString::fromUtf8(sqlite3_errmsg(db)));
    else
        error = runScripts(db, sqlFolder);
    sqlite3_close(db);
    return error;
}

// Holds the folder's lock while it lives, so that runs at once make a database file one after the other.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0;
    }
    ~FolderLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return m_held; }

private:
    int m_fd;
    bool m_held = false;
};

// The unfinished files of runs that ended early; only called under the folder's lock.
void removeLeftovers(const QString& file) {
    const QFileInfo info(file);
    const QStringList names = info.dir().entryList(
        {info.fileName() + QStringLiteral(".*.partial*"), info.fileName() + QStringLiteral(".partial*")},
        QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        QFile::remove(info.dir().filePath(name));
}

// Copies the files of one folder into another, keeping files that already exist there.
QString copyMissingFiles(const QString& from, const QString& to) {
    if (!QFileInfo(from).isDir())
        return {};
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        if (it.fileName().startsWith(QLatin1Char('.')))
            continue;
        const QString dst = to + QLatin1Char('/') + QDir(from).relativeFilePath(src);
        if (QFile::exists(dst))
            continue;
        if (!QDir().mkpath(QFileInfo(dst).absolutePath()) || !QFile::copy(src, dst))
            return QStringLiteral("cannot write %1").arg(dst);
    }
    return {};
}

// The (text, integer) of each row of a query's first two columns, read from a database file.
QList<std::pair<QString, int>> readPairs(const QString& file, const char* sql) {
    QList<std::pair<QString, int>> out;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                        sqlite3_column_int(st, 1)});
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Gives every print style of the business database whose template is missing in Print/ the sample of
// its kind from Print_bak/. Files that are there are kept; names that are not bare file names are skipped.
QString copyStyleTemplates(const QString& dataFile, const QString& appDir) {
    const QDir print(appDir + QLatin1Char('/') + PrintFolderName);
    const QDir samples(appDir + QLatin1Char('/') + PrintSampleFolderName);
    for (const auto& [file, flag] : readPairs(dataFile, "select PrintFile, flag from pr_printcfg")) {
        const PrintStyleKind* kind = FindPrintStyleKind(flag);
        if (!kind || file.isEmpty() || QFileInfo(file).fileName() != file ||
            file.contains(QLatin1Char('\\')) || file == QLatin1String(".."))
            continue;
        const QString sample = samples.filePath(QLatin1String(kind->sampleFile));
        const QString target = print.filePath(file);
        if (QFileInfo::exists(target) || !QFileInfo::exists(sample))
            continue;
        if (!QDir().mkpath(print.path()) || !QFile::copy(sample, target))
            return QStringLiteral("cannot write %1").arg(target);
    }
    return {};
}

} // namespace

QList<DatabaseFile> databaseFiles() {
    return {{QStringLiteral("TP_datacfg9.1.mdb"), QStringLiteral("datacfg")},
            {QStringLiteral("TP_gridcfg9.1.mdb"), QStringLiteral("gridcfg")},
            {QStringLiteral("TP_updatecfg9.1.mdb"), QStringLiteral("updatecfg")}};
}

QString createDatabase(const QString& sqlFolder, const QString& file, bool* kept) {
    const FolderLock lock(QFileInfo(file).absolutePath());
    if (kept)
        *kept = QFileInfo::exists(file);
    if (QFileInfo::exists(file))
        return {};
    if (lock.held())
        removeLeftovers(file);
    // Journal files of a removed database would be applied to the new one when it is first opened.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString stale = file + QLatin1String(suffix);
        if (QFileInfo::exists(stale) && !QFile::remove(stale))
            return QStringLiteral("cannot remove %1").arg(stale);
    }
    // A name of this run's own, made by SQLite with the usual permissions.
    const QString partial = file + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                            QStringLiteral(".partial");
    QString error = buildDatabase(sqlFolder, partial);
    // The rename publishes the complete file; it never replaces one that appeared meanwhile.
    if (error.isEmpty() && !QFile::rename(partial, file))
        error = QStringLiteral("cannot create %1").arg(file);
    if (!error.isEmpty())
        QFile::remove(partial);
    return error;
}

// The sample workbook of each import kind in Template/: one sheet whose heading row holds the kind's
// captions. A file already there is kept.
static QString writeImportSamples(const QString& appDir) {
    const std::pair<int, const char*> samples[] = {{ImportGoods, "产品资料导入模板.xlsx"},
                                                   {ImportCustomers, "客户资料导入模板.xlsx"},
                                                   {ImportNotesByLine, "送货单资料导入模板1-1.xlsx"},
                                                   {ImportNotesByItem, "送货单资料导入模板2-1.xlsx"}};
    const QString folder = appDir + QStringLiteral("/Template");
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create %1").arg(folder);
    for (const auto& [kind, name] : samples) {
        const QString path = folder + QLatin1Char('/') + QString::fromUtf8(name);
        if (QFileInfo::exists(path))
            continue;
        const QString staged = path + QStringLiteral(".part");
        lxw_workbook* book = workbook_new(QFile::encodeName(staged).constData());
        if (!book)
            return QStringLiteral("cannot write %1").arg(path);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
        const QList<ImportField>& fields = ImportFieldsOf(kind);
        for (int c = 0; c < fields.size(); ++c) {
            worksheet_write_string(sheet, 0, lxw_col_t(c), fields[c].caption.toUtf8().constData(), nullptr);
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 12, nullptr);
        }
        if (workbook_close(book) != LXW_NO_ERROR || !QFile::rename(staged, path)) {
            QFile::remove(staged);
            return QStringLiteral("cannot write %1").arg(path);
        }
    }
    return QString();
}

QString layoutAppFolder(const QString& sourceDir, const QString& appDir, QStringList* report) {
    if (!QDir().mkpath(appDir))
        return QStringLiteral("cannot create the program folder %1").arg(appDir);
    for (const DatabaseFile& d : databaseFiles()) {
        bool kept = false;
        const QString target = appDir + QLatin1Char('/') + d.fileName;
        const QString error =
            createDatabase(sourceDir + QStringLiteral("/data/schema/") + d.schemaFolder, target, &kept);
        if (!error.isEmpty())
            return error;
        if (report)
            *report << (kept ? QStringLiteral("kept ") : QStringLiteral("created ")) + target;
    }
    // The release notes lie in the program folder itself.
    const std::pair<const char*, const char*> folders[] = {{"data/print", "/Print_bak"},
                                                           {"data/template", "/Template"},
                                                           {"data/navigator", "/Navigator"},
                                                           {"data/updatelog", ""}};
    for (const auto& [from, to] : folders) {
        const QString error =
            copyMissingFiles(sourceDir + QLatin1Char('/') + QLatin1String(from), appDir + QLatin1String(to));
        if (!error.isEmpty())
            return error;
    }
    const QString samples = writeImportSamples(appDir);
    if (!samples.isEmpty())
        return samples;
    return copyStyleTemplates(appDir + QLatin1Char('/') + databaseFiles().front().fileName, appDir);
}

} // namespace appfolder
