#include "platform/office/WorkbookReader.h"

#include "platform/office/EncryptedWorkbook.h"
#include "platform/office/XlsChildLauncher.h"
#include "platform/office/XlsxReader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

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

// An encrypted Excel 2007+ workbook is a compound document as an .xls is: its package, decrypted, or the
// reason it cannot be read. The file is mapped, not copied, for the look at its streams.
EncryptedWorkbook encryptedPackage(const QString& path, QByteArray& package, QString& reason) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return EncryptedWorkbook::None;
    const uchar* mapped = file.map(0, file.size());
    const QByteArray bytes =
        mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size()) : file.readAll();
    return readEncryptedWorkbook(bytes, package, reason);
}

// The limits of reading a decrypted package, which itself is held in memory.
WorkbookLimits packageLimits(const WorkbookLimits& limits, const QByteArray& package) {
    WorkbookLimits left = limits;
    left.maxMemoryBytes = std::max<qint64>(0, limits.maxMemoryBytes - package.size());
    return left;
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
    QString error;
    QByteArray package;
    if (kind == WorkbookKind::Xlsx)
        error = listXlsxSheets(path, names, limits);
    else if (const EncryptedWorkbook encrypted = encryptedPackage(path, package, error);
             encrypted == EncryptedWorkbook::Read)
        error = listXlsxPackageSheets(package, names, packageLimits(limits, package));
    else if (encrypted == EncryptedWorkbook::None)
        error = listXlsSheets(path, names);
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
    if (kind == WorkbookKind::Xlsx)
        return readXlsxSheet(path, sheet, table, limits);
    QByteArray package;
    QString error;
    switch (encryptedPackage(path, package, error)) {
    case EncryptedWorkbook::Read:
        return readXlsxPackageSheet(package, sheet, table, packageLimits(limits, package));
    case EncryptedWorkbook::Refused:
        return error;
    case EncryptedWorkbook::None:
        break;
    }
    return readXlsSheet(path, sheet, table, limits);
}

} // namespace office
