#include "core/ProgramFiles.h"

#include "core/AppGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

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

} // namespace

QString ProgramFileRefusal(const QString& path) {
    if (AppRoot.isEmpty() || path.isEmpty())
        return {};
    for (const auto& [file, kind] : programFiles())
        if (sameFile(path, file))
            return QStringLiteral(
                       "不能保存为“%1”：这是本软件正在使用的%2，覆盖它会丢失数据。请换一个文件名或文件夹。")
                .arg(QFileInfo(path).fileName(), kind);
    return {};
}
