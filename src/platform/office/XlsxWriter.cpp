#include "platform/office/XlsxWriter.h"

#include "platform/office/SheetLayout.h"
#include "platform/office/XlsxNumberMends.h"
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
class NumberFormats {
public:
    NumberFormats(lxw_workbook* book, const CellSource& source) : m_book(book) {
        for (int c = 0; c < source.columnCount(); ++c) {
            const QString code = source.numberFormat(c);
            m_columns.append(code.isEmpty() ? nullptr : of(code));
        }
    }
    // The format of a number in the column: its own code's where it carries one.
    lxw_format* of(int column, const Cell& cell) {
        return cell.format.isEmpty() ? m_columns[column] : of(cell.format);
    }

private:
    lxw_format* of(const QString& code) {
        lxw_format*& format = m_byCode[code];
        if (!format) {
            format = XlsxWriterLibrary().workbook_add_format(m_book);
            XlsxWriterLibrary().format_set_num_format(format, code.toUtf8().constData());
        }
        return format;
    }

    lxw_workbook* m_book;
    QHash<QString, lxw_format*> m_byCode;
    QList<lxw_format*> m_columns;
};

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

// What the cells of one sheet are written with.
struct SheetWriting {
    const XlsxWriterApi& lxw;
    lxw_worksheet* sheet;
    int index;
    NumberFormats& formats;
    XlsxNumberMends& mends;
    SheetTexts texts;
};

void writeCell(SheetWriting& w, lxw_row_t row, lxw_col_t col, const Cell& cell) {
    switch (cell.kind) {
    case CellKind::Text:
        if (!cell.text.isEmpty())
            w.lxw.worksheet_write_string(w.sheet, row, col, w.texts(cell.text), nullptr);
        break;
    case CellKind::Number:
        if (std::isfinite(cell.number)) {
            w.lxw.worksheet_write_number(w.sheet, row, col, cell.number, w.formats.of(col, cell));
            w.mends.note(w.index, int(row), int(col), cell.number);
        }
        break;
    case CellKind::Boolean:
        w.lxw.worksheet_write_boolean(w.sheet, row, col, cell.number != 0, nullptr);
        break;
    case CellKind::Empty:
        break;
    }
}

// The merged blocks that start in the sheet's rows, cut to its rows and columns.
// The merged blocks that start in the sheet's rows, cut to its rows and columns. A merge writes a text; a
// number or flag is written again over it.
void mergeCells(SheetWriting& w, const CellSource& source, const SheetRange& range, int top, int columns) {
    for (const CellRange& m : source.mergedRanges()) {
        if (m.firstRow < range.firstRow || m.firstRow >= range.firstRow + range.rowCount ||
            m.firstColumn >= columns)
            continue;
        const int lastRow = std::min(m.lastRow, range.firstRow + range.rowCount - 1);
        const Cell first = source.cell(m.firstRow, m.firstColumn);
        const lxw_row_t row = lxw_row_t(m.firstRow - range.firstRow + top);
        const bool text = first.kind == CellKind::Text;
        w.lxw.worksheet_merge_range(
            w.sheet, row, lxw_col_t(m.firstColumn), lxw_row_t(lastRow - range.firstRow + top),
            lxw_col_t(std::min(m.lastColumn, columns - 1)), w.texts(text ? first.text : QString()), nullptr);
        if (!text)
            writeCell(w, row, lxw_col_t(m.firstColumn), first);
    }
}

void writeSheet(lxw_workbook* book, const CellSource& source, const SheetRange& range, int index,
                NumberFormats& formats, XlsxNumberMends& mends) {
    const XlsxWriterApi& lxw = XlsxWriterLibrary();
    SheetWriting w{
        lxw, lxw.workbook_add_worksheet(book, range.name.toUtf8().constData()), index, formats, mends, {}};
    const int columns = std::min<int>(source.columnCount(), LXW_COL_MAX);
    const int top = source.hasCaptionRow() ? 1 : 0;
    for (int c = 0; c < columns; ++c) {
        if (source.columnWidth(c) > 0)
            lxw.worksheet_set_column_pixels(w.sheet, c, c, source.columnWidth(c), nullptr);
        if (top)
            lxw.worksheet_write_string(w.sheet, 0, c, w.texts(source.caption(c)), nullptr);
    }
    for (int r = 0; r < range.rowCount; ++r) {
        if (const int height = source.rowHeight(range.firstRow + r); height > 0)
            lxw.worksheet_set_row_pixels(w.sheet, lxw_row_t(r + top), height, nullptr);
        for (int c = 0; c < columns; ++c)
            writeCell(w, r + top, c, source.cell(range.firstRow + r, c));
    }
    mergeCells(w, source, range, top, columns);
}

} // namespace

QString writeXlsx(const CellSource& source, const QString& path) {
    if (!XlsxWriterLibrary().loaded)
        return XlsxWriterLibrary().error;
    const QString failure = os::writeWholeFileByName(path, [&source](const QString& temporaryPath) {
        Workbook book(temporaryPath, source.mergedRanges().isEmpty());
        if (!book.get())
            return QStringLiteral("无法创建工作簿");
        NumberFormats formats(book.get(), source);
        XlsxNumberMends mends;
        const QList<SheetRange> ranges = splitIntoSheets(source.rowCount(), XlsxMaxDataRows);
        for (int i = 0; i < ranges.size(); ++i)
            writeSheet(book.get(), source, ranges[i], i, formats, mends);
        if (book.close() != LXW_NO_ERROR)
            return QStringLiteral("工作簿未写完");
        if (const QString cutOff = checkWrittenWorkbook(temporaryPath); !cutOff.isEmpty())
            return cutOff;
        return mends.isEmpty() ? QString() : mends.apply(temporaryPath);
    });
    return failure.isEmpty() ? QString() : cannotWriteMessage(path, failure);
}

} // namespace office
