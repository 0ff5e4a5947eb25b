/*
 * Adds a line to the update log by reading the whole file, extending its bytes in memory and
 * writing everything back.
 */
#include "core/UpdateLogFile.h"

#include "core/AppGlobals.h"
#include "platform/os/WholeFile.h"

#include <QFile>
#include <QStringDecoder>

QString UpdateLogPath() {
    return AppPath(QStringLiteral("TP_updatelog") + VersionText() + QStringLiteral(".txt"));
}

QString AddToUpdateLog(const QString& line) {
    static const QByteArray bom("\xEF\xBB\xBF");
    const QString heading = QStringLiteral("本机的更新记录（程序在这个文件夹中替换的文件）：");
    QFile file(UpdateLogPath());
    QByteArray bytes;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return file.errorString();
        bytes = file.readAll();
        file.close();
    }
    // Decoded only to check the encoding and look for the heading; the original bytes are what
    // gets extended.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QStringLiteral("升级日志不是UTF-8文本");
    if (bytes.isEmpty())
        bytes = bom;
    // Ends an unfinished last line first, so the new text does not run on from it.
    if (!bytes.endsWith('\n') && bytes != bom)
        bytes += "\r\n";
    if (!text.contains(heading))
        bytes += "\r\n" + heading.toUtf8() + "\r\n";
    bytes += line.toUtf8() + "\r\n";
    return os::writeWholeFile(UpdateLogPath(), bytes);
}
