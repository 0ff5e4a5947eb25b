#include "core/ProgramFiles.h"

#include "core/AppGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace {

// The program's files, each with what it is to the operator.
QList<std::pair<QString, QString>> programFiles() {
    QList<std::pair<QString, QString>> files;
    for (const QString& database : {DataFileName(), GridCfgFileName(), UpdateCfgFileName()})
        for (const char* side : {"", "-wal", "-shm", "-journal"})
            files.append({AppPath(database + QLatin1String(side)), QStringLiteral("数据文件")});
    files.append({AppPath(QStringLiteral("config.ini")), QStringLiteral("配置文件")});
    if (QCoreApplication::instance())
        files.append({QCoreApplication::applicationFilePath(), QStringLiteral("程序文件")});
    return files;
}

// The folder a path names a file in, with every link resolved where the folder exists.
QString folderOf(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = QFileInfo(info.absolutePath()).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absolutePath()) : canonical;
}

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo first(a), second(b);
    if (first.fileName().compare(second.fileName(), Qt::CaseInsensitive) == 0 &&
        folderOf(a).compare(folderOf(b), Qt::CaseInsensitive) == 0)
        return true;
    const QString real = first.canonicalFilePath();
    return !real.isEmpty() && real == second.canonicalFilePath();
}

// The path and, where it is a link, every path the link leads to, also to a file not yet there (a broken
// link to the data file's journal is written through as the journal).
QStringList linkChain(const QString& path) {
    QStringList chain{path};
    for (QFileInfo hop(path); hop.isSymLink() && chain.size() < 40; hop = QFileInfo(chain.last())) {
        const QString target = hop.symLinkTarget();
        if (target.isEmpty() || chain.contains(target))
            break;
        chain << target;
    }
    return chain;
}

} // namespace

QString ProgramFileRefusal(const QString& path) {
    if (AppRoot.isEmpty() || path.isEmpty())
        return {};
    const QStringList chain = linkChain(path);
    const auto leadsTo = [&chain](const QString& file) {
        return std::any_of(chain.cbegin(), chain.cend(),
                           [&file](const QString& hop) { return sameFile(hop, file); });
    };
    for (const auto& [file, kind] : programFiles())
        if (leadsTo(file))
            return QStringLiteral(
                       "不能保存为“%1”：这是本软件正在使用的%2，覆盖它会丢失数据。请换一个文件名或文件夹。")
                .arg(QFileInfo(path).fileName(), kind);
    return {};
}
