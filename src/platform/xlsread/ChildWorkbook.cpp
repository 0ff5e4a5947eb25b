/*
 * Reads a workbook file in one of two modes: with an empty sheet name it fills the list of names,
 * otherwise the table of that sheet. The kind found by checkWorkbookFile decides the path: an
 * .xlsx is read from its path, while other kinds are loaded whole and tried first as an encrypted
 * package, then as an .xls. An error text travels back up through the return values, and both
 * outputs are empty whenever one is returned.
 */
#include "platform/xlsread/ChildWorkbook.h"

#include "platform/office/SheetRows.h"
#include "platform/xlsread/BiffWorkbook.h"
#include "platform/xlsread/EncryptedWorkbook.h"
#include "platform/xlsread/XlsxReader.h"

#include <QFile>

#include <algorithm>

namespace xlsread {

namespace {

const QString NoSheet = QStringLiteral("文件已损坏或不是有效的Excel工作簿（没有可读取的工作表）");

// The limits of reading a decrypted package, which itself is held in memory.
office::WorkbookLimits packageLimits(const office::WorkbookLimits& limits, const QByteArray& package) {
    office::WorkbookLimits left = limits;
    // With a limit of 100 MB and a package of 30 MB, 70 MB are left for parsing. A package above
    // the limit leaves 0, not a negative number.
    left.maxMemoryBytes = std::max<qint64>(0, limits.maxMemoryBytes - package.size());
    return left;
}

QString readPackage(const QByteArray& package, const QString& sheet, const office::WorkbookLimits& limits,
                    QStringList& names, office::SheetTable& table) {
    if (sheet.isEmpty())
        return listXlsxPackageSheets(package, names, packageLimits(limits, package));
    return readXlsxPackageSheet(package, sheet, table, packageLimits(limits, package));
}

// An .xls, or an encrypted package, both compound documents held whole in memory.
QString readCompound(const QByteArray& bytes, const QString& sheet, const office::WorkbookLimits& limits,
                     QStringList& names, office::SheetTable& table) {
    QByteArray package;
    QString error;
    // This has to come before readXlsBytes: an encrypted package is a compound document too, but
    // keeps its content under other stream names than an .xls.
    switch (readEncryptedWorkbook(bytes, package, error)) {
    case EncryptedWorkbook::Read:
        return readPackage(package, sheet, limits, names, table);
    case EncryptedWorkbook::Refused:
        return error;
    case EncryptedWorkbook::None:
        break;
    }
    office::MemoryBudget budget(std::max<qint64>(0, limits.maxMemoryBytes - bytes.size()));
    office::SheetRows rows(limits, budget, bytes.size());
    // What rows.set returns goes straight back to the reader, so a text from it stops the reading,
    // as CellSink lays down.
    error = readXlsBytes(bytes, sheet, names, [&](int row, int column, const QString& text) {
        return rows.set(row, column, text);
    });
    // The table is built only after a reading without error, and only when a sheet was asked for.
    if (error.isEmpty() && !sheet.isEmpty())
        error = rows.finish(table);
    return error;
}

} // namespace

QString readWorkbookHere(const QString& path, const QString& sheet, const office::WorkbookLimits& limits,
                         QStringList& names, office::SheetTable& table) {
    names.clear();
    table = {};
    office::WorkbookKind kind = office::WorkbookKind::Unknown;
    QString error = office::checkWorkbookFile(path, limits, kind);
    if (!error.isEmpty())
        return error;
    if (kind == office::WorkbookKind::Xlsx) {
        error =
            sheet.isEmpty() ? listXlsxSheets(path, names, limits) : readXlsxSheet(path, sheet, table, limits);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("文件不存在或无法读取");
        error = readCompound(file.readAll(), sheet, limits, names, table);
    }
    // A reading can fail halfway, so whatever names or cells it had already delivered are dropped
    // here.
    if (!error.isEmpty()) {
        names.clear();
        table = {};
        return error;
    }
    // A workbook always has a sheet: one without (a damaged allocation table, an empty sheet list) is broken.
    if (sheet.isEmpty() && names.isEmpty())
        return NoSheet;
    return {};
}

} // namespace xlsread
