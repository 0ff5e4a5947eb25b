/*
 * Reads an old-format Excel workbook through the FreeXL functions that FreeXl() supplies,
 * reporting each outcome as a text that is empty on success. The handle is opened and tested for
 * encryption first, then the sheet names are listed, and only then is one sheet selected and its
 * cells handed row by row to the caller's sink. The handle is owned by a smart pointer, so it is
 * closed on every way out.
 */
#include "platform/office/FreeXlSheet.h"

#include "platform/office/FreeXlLibrary.h"
#include "platform/office/SheetRows.h"

#include <QFile>

#include <memory>

namespace office {

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so an open that left the handle null
// leads to no close call.
struct XlsCloser {
    void operator()(const void* handle) const { FreeXl().close(handle); }
};
using XlsHandle = std::unique_ptr<const void, XlsCloser>;

QString failure(int code) {
    if (code == FREEXL_BIFF_WORKBOOK_NOT_FOUND)
        return QStringLiteral("文件已加密或不是有效的Excel工作簿");
    return QStringLiteral("文件已损坏或不是有效的Excel工作簿（错误%1）").arg(code);
}

QString openXls(const QString& path, XlsHandle& handle) {
    if (!FreeXl().loaded)
        return FreeXl().error;
    const void* raw = nullptr;
    const int code = FreeXl().open(QFile::encodeName(path).constData(), &raw);
    // Ownership is taken before the code is checked, so that a handle set by a failing open is
    // closed too.
    handle.reset(raw);
    if (code != FREEXL_OK)
        return failure(code);
    unsigned int password = 0;
    // A query that itself fails does not refuse the file; only a clear answer that it is encrypted
    // does.
    if (FreeXl().get_info(raw, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED)
        return QStringLiteral("文件已加密，请先取消密码再导入");
    return {};
}

QString sheetNames(const void* handle, QStringList& names) {
    unsigned int count = 0;
    if (int code = FreeXl().get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count); code != FREEXL_OK)
        return failure(code);
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (int code = FreeXl().get_worksheet_name(handle, static_cast<unsigned short>(i), &name);
            code != FREEXL_OK)
            return failure(code);
        names << QString::fromUtf8(name);
    }
    return {};
}

QString cellText(const FreeXL_CellValue& cell) {
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return generalNumberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(cell.value.text_value);
    default:
        return {};
    }
}

} // namespace

QString readXlsWithFreeXl(const QString& path, const QString& sheet, QStringList& names,
                          const XlsCellSink& cell) {
    names.clear();
    XlsHandle handle;
    if (QString error = openXls(path, handle); !error.isEmpty())
        return error;
    if (QString error = sheetNames(handle.get(), names); !error.isEmpty())
        return error;
    // Without a sheet name only the list is wanted, and names is already filled.
    if (sheet.isEmpty())
        return {};
    // The position in names is also FreeXL's sheet index, because sheetNames appends exactly one
    // entry per index. Skipping a name there would select the wrong sheet here. Of equal names the
    // first is taken.
    const qsizetype index = names.indexOf(sheet);
    if (index < 0)
        return missingSheetRefusal(sheet);
    if (int code = FreeXl().select_active_worksheet(handle.get(), static_cast<unsigned short>(index));
        code != FREEXL_OK)
        return failure(code);
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (int code = FreeXl().worksheet_dimensions(handle.get(), &rowCount, &columnCount); code != FREEXL_OK)
        return failure(code);
    for (unsigned int r = 0; r < rowCount; ++r) {
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue value;
            if (int code = FreeXl().get_cell_value(handle.get(), r, c, &value); code != FREEXL_OK)
                return failure(code);
            const QString text = cellText(value);
            // Cell types that cellText does not know also arrive here as empty, so the sink sees a
            // gap instead of a cell.
            if (text.isEmpty())
                continue;
            if (QString error = cell(int(r), c, text); !error.isEmpty())
                return error;
        }
    }
    return {};
}

} // namespace office
