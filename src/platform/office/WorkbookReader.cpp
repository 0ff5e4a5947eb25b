/*
 * Checks that a path is a workbook of acceptable size before a child process is started to read
 * it. The kind is judged by the first eight bytes, and both public readers clear their output, run
 * the same check and pass the work on only when it succeeds.
 */
#include "platform/office/WorkbookReader.h"

#include "platform/office/XlsChildLauncher.h"

#include <QFile>
#include <QFileInfo>

namespace office {

WorkbookKind workbookKindOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return WorkbookKind::Unknown;
    // A shorter file simply yields fewer bytes, which then fail the comparisons that need all
    // eight.
    const QByteArray head = file.read(8);
    // This is the general ZIP signature, so any ZIP archive that begins with it passes as Xlsx at
    // this point.
    if (head.startsWith(QByteArrayLiteral("PK\x03\x04")))
        return WorkbookKind::Xlsx;
    if (head == QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return WorkbookKind::Xls;
    // Excel 2.x to 4.0 wrote a bare stream that begins with its BOF record (0x0009, 0x0209, 0x0409, with a
    // length of 4 to 16): the reading child names them.
    if (head.size() == 8 && (head[0] == '\x09') &&
        (head[1] == '\x00' || head[1] == '\x02' || head[1] == '\x04') && head[3] == '\x00' && head[2] >= 4 &&
        head[2] <= 16)
        return WorkbookKind::Xls;
    return WorkbookKind::Unknown;
}

QString checkWorkbookFile(const QString& path, const WorkbookLimits& limits, WorkbookKind& kind) {
    kind = WorkbookKind::Unknown;
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("文件不存在或无法读取");
    // The size is tested before the file is opened. The shift turns bytes into whole megabytes, so
    // 268435456 shows as 256.
    if (info.size() > limits.maxFileBytes)
        return QStringLiteral("文件超出大小上限（%1MB）").arg(limits.maxFileBytes >> 20);
    kind = workbookKindOf(path);
    if (kind == WorkbookKind::Unknown)
        return QStringLiteral("文件不是Excel工作簿（*.xls、*.xlsx）");
    return {};
}

QString listWorkbookSheets(const QString& path, QStringList& names, const WorkbookLimits& limits,
                           const ReadStopped& stopped) {
    names.clear();
    WorkbookKind kind = WorkbookKind::Unknown;
    if (QString error = checkWorkbookFile(path, limits, kind); !error.isEmpty())
        return error;
    return listSheetsInChild(path, names, limits, stopped);
}

QString readWorkbookSheet(const QString& path, const QString& sheet, SheetTable& table,
                          const WorkbookLimits& limits, const ReadStopped& stopped) {
    // Emptied before the check, so a refused file leaves no rows of an earlier read behind.
    table = {};
    WorkbookKind kind = WorkbookKind::Unknown;
    if (QString error = checkWorkbookFile(path, limits, kind); !error.isEmpty())
        return error;
    return readSheetInChild(path, sheet, table, limits, stopped);
}

} // namespace office
