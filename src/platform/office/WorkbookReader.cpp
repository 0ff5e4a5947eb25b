#include "platform/office/WorkbookReader.h"

#include "platform/office/XlsChildLauncher.h"
#include "platform/office/XlsxReader.h"

#include <QFile>
#include <QFileInfo>

namespace office {

namespace {

QString checkedKind(const QString& path, const WorkbookLimits& limits, WorkbookKind& kind) {
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("文件不存在或无法读取");
    if (info.size() > limits.maxFileBytes)
        return QStringLiteral("文件超出大小上限（%1MB）").arg(limits.maxFileBytes >> 20);
    kind = workbookKindOf(path);
    if (kind == WorkbookKind::Unknown)
        return QStringLiteral("文件不是Excel工作簿（*.xls、*.xlsx）");
    return {};
}

} // namespace

WorkbookKind workbookKindOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return WorkbookKind::Unknown;
    const QByteArray head = file.read(8);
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

QString listWorkbookSheets(const QString& path, QStringList& names, const WorkbookLimits& limits) {
    names.clear();
    WorkbookKind kind = WorkbookKind::Unknown;
    if (QString error = checkedKind(path, limits, kind); !error.isEmpty())
        return error;
    const QString error =
        kind == WorkbookKind::Xlsx ? listXlsxSheets(path, names, limits) : listXlsSheets(path, names);
    // A workbook always has a sheet: one without (a damaged allocation table, an empty sheet list) is broken.
    if (error.isEmpty() && names.isEmpty())
        return QStringLiteral("文件已损坏或不是有效的Excel工作簿（没有可读取的工作表）");
    return error;
}

QString readWorkbookSheet(const QString& path, const QString& sheet, SheetTable& table,
                          const WorkbookLimits& limits) {
    table = {};
    WorkbookKind kind = WorkbookKind::Unknown;
    if (QString error = checkedKind(path, limits, kind); !error.isEmpty())
        return error;
    return kind == WorkbookKind::Xlsx ? readXlsxSheet(path, sheet, table, limits)
                                      : readXlsSheet(path, sheet, table, limits);
}

} // namespace office
