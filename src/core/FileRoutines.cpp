/*
 * Copies, clears and tidies folders and makes usable file names. Copying and clearing both walk a
 * folder through entriesOf and test each entry with isLink before treating it as a folder, so the
 * recursion stays inside the tree it was given. A failure does not stop the walk: the remaining
 * entries are still handled and the result turns false.
 */
#include "core/FileRoutines.h"

#include "core/AppGlobals.h"
#include "platform/db/DatabaseCopy.h"
#include "platform/os/WholeFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// On Windows a junction is not reported as a symbolic link, so both are asked.
bool isLink(const QFileInfo& info) {
    return info.isSymLink() || info.isJunction();
}

// Hidden and system entries are listed too; one left unseen would be missing from a copy and keep
// a cleared folder from being removed.
QFileInfoList entriesOf(const QString& folder) {
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// A read-only subfolder is made writable so that its entries can go.
void makeRemovable(const QString& folder) {
    QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ReadOwner | QFile::WriteOwner |
                                      QFile::ExeOwner);
}

bool clearEntries(const QString& folder);

bool removeEntry(const QFileInfo& entry) {
    const QString path = entry.absoluteFilePath();
    // The link test comes first, as isDir() is also true for a link to a folder.
    if (isLink(entry) || !entry.isDir())
        return QFile::remove(path);
    makeRemovable(path);
    const bool cleared = clearEntries(path);
    return QDir().rmdir(path) && cleared;
}

bool clearEntries(const QString& folder) {
    bool ok = true;
    for (const QFileInfo& entry : entriesOf(folder))
        ok = removeEntry(entry) && ok;
    return ok;
}

// QFile::copy does not overwrite, so the target goes first. exists() is false for a broken link,
// hence the second test.
bool copyFile(const QString& source, const QString& target) {
    const QFileInfo existing(target);
    if (existing.exists() || existing.isSymLink())
        QFile::remove(target);
    return QFile::copy(source, target);
}

// A link standing where a subfolder is copied to is removed, so the copy cannot leave the target.
bool copySubfolder(const QString& source, const QString& target, bool (*leaveOut)(const QString&)) {
    if (isLink(QFileInfo(target)))
        QFile::remove(target);
    return CopyDirectory(source, target, leaveOut);
}

bool isPartialConfig(const QString& fileName) {
    return os::isPartialWrite(fileName, QStringLiteral("config.ini"));
}

// The files below the folder (not through links) whose name the test accepts are removed.
void removeMatching(const QString& folder, bool (*matches)(const QString& fileName), bool subfolders) {
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    subfolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (!isLink(file) && matches(file.fileName()))
            QFile::remove(file.filePath());
    }
}

} // namespace

bool CopyDirectory(const QString& source, const QString& target, bool (*leaveOut)(const QString& fileName)) {
    if (source.isEmpty() || !QFileInfo(source).isDir())
        return true;
    if (!QDir().mkpath(target))
        return false;
    bool ok = true;
    for (const QFileInfo& entry : entriesOf(source)) {
        // leaveOut is asked about files only; a subfolder whose name it would accept is still
        // copied.
        if (isLink(entry) || (!entry.isDir() && leaveOut && leaveOut(entry.fileName())))
            continue;
        const QString to = target + QLatin1Char('/') + entry.fileName();
        const bool copied = entry.isDir() ? copySubfolder(entry.absoluteFilePath(), to, leaveOut)
                                          : copyFile(entry.absoluteFilePath(), to);
        ok = copied && ok;
    }
    return ok;
}

bool ClearDirectory(const QString& folder) {
    if (folder.isEmpty())
        return true;
    const QFileInfo info(folder);
    if (isLink(info))
        return false;
    return !info.isDir() || clearEntries(folder);
}

void RemoveTmpFolder() {
    const QString folder = AppPath(QStringLiteral("Tmp"));
    const QFileInfo info(folder);
    if (isLink(info))
        QFile::remove(folder);
    else if (info.isDir() && ClearDirectory(folder))
        QDir().rmdir(folder);
}

// Reserved characters are replaced before the ends are trimmed: " a:b. " gives "a_b", but a tab at
// the start has by then become "_" and stays. "..." is trimmed to nothing and gives "_".
QString CleanFileNamePart(const QString& text) {
    static const QRegularExpression reserved(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f\\x7f]"));
    static const QRegularExpression ends(QStringLiteral("^[\\s.]+|[\\s.]+$"));
    QString part = text;
    part.replace(reserved, QStringLiteral("_"));
    part.remove(ends);
    return part.isEmpty() ? QStringLiteral("_") : part;
}

bool IsPartialTemplate(const QString& fileName) {
    return os::isPartialWrite(fileName, QStringLiteral(".fr3"));
}

void RemoveInterruptedWrites() {
    removeMatching(AppPath(QStringLiteral("Print")), IsPartialTemplate, true);
    // Only the program folder itself is searched here, not its subfolders.
    removeMatching(AppRoot, isPartialConfig, false);
    db::removeInterruptedReplacement(AppPath(DataFileName()));
}

// With "a" and ".txt", where "a.txt" and "a(2).txt" exist, the result is "a(3).txt". No file is
// created, so the name is not reserved.
QString UntakenPath(const QString& stem, const QString& end) {
    const auto taken = [](const QString& path) {
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    };
    QString path = stem + end;
    for (int n = 2; taken(path); ++n)
        path = stem + QStringLiteral("(%1)").arg(n) + end;
    return path;
}
