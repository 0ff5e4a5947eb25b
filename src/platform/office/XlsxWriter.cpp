#include "platform/office/XlsxWriter.h"

#include "platform/office/SheetLayout.h"
#include "platform/office/XlsxPartsCheck.h"
#include "platform/office/XlsxWriterLibrary.h"
#include "platform/os/WholeFile.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringEncoder>
#include <cmath>

namespace office {

namespace {

constexpr int XlsxMaxDataRows = LXW_ROW_MAX - 1;

class Workbook {
public:
    // Merged cells need the whole sheet in memory; lists without them are written row by row.
    Workbook(const QString& path, bool constantMemory) {
        lxw_workbook_options options{};
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        options.use_zip64 = LXW_TRUE;
        m_book = XlsxWriterLibrary().workbook_new_opt(QFile::encodeName(path).constData(), &options);
    }
    ~Workbook() {
        if (m_book)
            XlsxWriterLibrary().workbook_close(m_book);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return m_book; }
    lxw_error close() { return XlsxWriterLibrary().workbook_close(std::exchange(m_book, nullptr)); }

private:
    lxw_workbook* m_book = nullptr;
};

// One format per distinct code: libxlsxwriter looks up a format equal to an earlier one again on every cell.
QList<lxw_format*> columnFormats(lxw_workbook* book, const CellSource& source) {
    QHash<QString, lxw_format*> byCode;
    QList<lxw_format*> formats;
    for (int c = 0; c < source.columnCount(); ++c) {
        const QString code = source.numberFormat(c);
        if (!code.isEmpty() && !byCode.contains(code)) {
            lxw_format* format = XlsxWriterLibrary().workbook_add_format(book);
            XlsxWriterLibrary().format_set_num_format(format, code.toUtf8().constData());
            byCode.insert(code, format);
        }
        formats.append(byCode.value(code));
    }
    return formats;
}

// The texts of the cells as the sheet's XML holds them, in UTF-8, each in the buffer of the one before
// (libxlsxwriter copies what it is given): a list writes a text per cell.
class SheetTexts {
public:
    const char* operator()(const QString& text) {
        static const QRegularExpression escapeLike(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
        QStringView limited = QStringView(text).left(MaxCellTextLength);
        reserve(limited.size());
        if (copiedAscii(limited))
            return m_utf8.constData();
        // A reader decodes "_xHHHH_" as the character HHHH, so the underscore of such a text is written as
        // its own escape "_x005F_"; only a text with "_x" can hold one.
        QString escaped;
        if (limited.contains(QLatin1String("_x"))) {
            escaped = limited.toString().replace(escapeLike, QStringLiteral("_x005F_"));
            limited = escaped;
            reserve(limited.size());
        }
        char* end = m_encoder.appendToBuffer(m_utf8.data(), limited);
        *end = '\0';
        return m_utf8.constData();
    }

private:
    void reserve(qsizetype length) {
        if (const qsizetype need = m_encoder.requiredSpace(length) + 1; m_utf8.size() < need)
            m_utf8.resize(need);
    }

    // Codes and numbers are ASCII without "_x": they are their own UTF-8, copied in one pass that also
    // looks for the first other character. False (the buffer then undefined) for any other text.
    bool copiedAscii(QStringView text) {
        char* out = m_utf8.data();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c >= 0x80 || (c == u'_' && i + 1 < text.size() && text[i + 1] == u'x'))
                return false;
            out[i] = char(c);
        }
        out[text.size()] = '\0';
        return true;
    }

    QStringEncoder m_encoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    QByteArray m_utf8;
};

void writeCell(const XlsxWriterApi& lxw, lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const Cell& cell,
               lxw_format* format, SheetTexts& texts) {
    switch (cell.kind) {
    case CellKind::Text:
        if (!cell.text.isEmpty())
            lxw.worksheet_write_string(sheet, row, col, texts(cell.text), nullptr);
        break;
    case CellKind::Number:
        if (std::isfinite(cell.number))
            lxw.worksheet_write_number(sheet, row, col, cell.number, format);
        break;
    case CellKind::Boolean:
        lxw.worksheet_write_boolean(sheet, row, col, cell.number != 0, nullptr);
        break;
    case CellKind::Empty:
        break;
    }
}

// The merged blocks that start in the sheet's rows, cut to its rows and columns.
void mergeCells(lxw_worksheet* sheet, const CellSource& source, const SheetRange& range, int top, int columns,
                SheetTexts& texts) {
    for (const CellRange& m : source.mergedRanges()) {
        if (m.firstRow < range.firstRow || m.firstRow >= range.firstRow + range.rowCount ||
            m.firstColumn >= columns)
            continue;
        const int lastRow = std::min(m.lastRow, range.firstRow + range.rowCount - 1);
        const Cell first = source.cell(m.firstRow, m.firstColumn);
        XlsxWriterLibrary().worksheet_merge_range(
            sheet, lxw_row_t(m.firstRow - range.firstRow + top), lxw_col_t(m.firstColumn),
            lxw_row_t(lastRow - range.firstRow + top), lxw_col_t(std::min(m.lastColumn, columns - 1)),
            texts(first.text), nullptr);
    }
}

void writeSheet(lxw_workbook* book, const CellSource& source, const SheetRange& range,
                const QList<lxw_format*>& formats) {
    const XlsxWriterApi& lxw = XlsxWriterLibrary();
    lxw_worksheet* sheet = lxw.workbook_add_worksheet(book, range.name.toUtf8().constData());
    const int columns = std::min<int>(source.columnCount(), LXW_COL_MAX);
    const int top = source.hasCaptionRow() ? 1 : 0;
    SheetTexts texts;
    for (int c = 0; c < columns; ++c) {
        if (source.columnWidth(c) > 0)
            lxw.worksheet_set_column_pixels(sheet, c, c, source.columnWidth(c), nullptr);
        if (top)
            lxw.worksheet_write_string(sheet, 0, c, texts(source.caption(c)), nullptr);
    }
    for (int r = 0; r < range.rowCount; ++r) {
        if (const int height = source.rowHeight(range.firstRow + r); height > 0)
            lxw.worksheet_set_row_pixels(sheet, lxw_row_t(r + top), height, nullptr);
        for (int c = 0; c < columns; ++c)
            writeCell(lxw, sheet, r + top, c, source.cell(range.firstRow + r, c), formats[c], texts);
    }
    mergeCells(sheet, source, range, top, columns, texts);
}

} // namespace

QString writeXlsx(const CellSource& source, const QString& path) {
    if (!XlsxWriterLibrary().loaded)
        return XlsxWriterLibrary().error;
    const QString failure = os::writeWholeFileByName(path, [&source](const QString& temporaryPath) {
        Workbook book(temporaryPath, source.mergedRanges().isEmpty());
        if (!book.get())
            return QStringLiteral("无法创建工作簿");
        const QList<lxw_format*> formats = columnFormats(book.get(), source);
        for (const SheetRange& range : splitIntoSheets(source.rowCount(), XlsxMaxDataRows))
            writeSheet(book.get(), source, range, formats);
        if (book.close() != LXW_NO_ERROR)
            return QStringLiteral("工作簿未写完");
        return checkWrittenWorkbook(temporaryPath);
    });
    return failure.isEmpty() ? QString() : cannotWriteMessage(path, failure);
}

} // namespace office
