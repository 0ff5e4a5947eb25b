#include "platform/office/XlsWriter.h"

#include "platform/office/AtomicSave.h"
#include "platform/office/BiffBuffer.h"
#include "platform/office/BiffRecords.h"
#include "platform/office/CompoundFile.h"
#include "platform/office/SharedStrings.h"
#include "platform/office/SheetLayout.h"

#include <QList>
#include <QStringList>
#include <cmath>

namespace office {

namespace {

constexpr int XlsMaxDataRows = 65535;
constexpr int XlsMaxColumns = 256;
constexpr quint16 FirstCustomFormat = 164;
constexpr quint16 DefaultCellXf = 15;
constexpr quint16 FirstFormatXf = 16;

constexpr int MergesPerRecord = 1026;
constexpr int TwipsPerPixel = 15; // at 96 dots per inch

// The number formats of the columns and the cell format (XF) each column's numbers use.
class ColumnFormats {
public:
    explicit ColumnFormats(const CellSource& source, int columns) {
        for (int c = 0; c < columns; ++c) {
            const QString code = source.numberFormat(c);
            if (code.isEmpty()) {
                m_columnXf.append(DefaultCellXf);
                continue;
            }
            if (!m_codes.contains(code))
                m_codes.append(code);
            m_columnXf.append(quint16(FirstFormatXf + m_codes.indexOf(code)));
        }
    }
    const QStringList& codes() const { return m_codes; }
    // The cell format of a number in the column: its own code's where it carries one.
    quint16 xf(int column, const QString& ownCode) {
        if (ownCode.isEmpty())
            return m_columnXf[column];
        qsizetype index = m_codes.indexOf(ownCode);
        if (index < 0) {
            // Excel 97-2003 keeps about 200 number formats of a workbook's own.
            constexpr qsizetype MaxCodes = 200;
            if (m_codes.size() >= MaxCodes)
                return m_columnXf[column];
            index = m_codes.size();
            m_codes.append(ownCode);
        }
        return quint16(FirstFormatXf + index);
    }

private:
    QStringList m_codes;
    QList<quint16> m_columnXf;
};

void bof(BiffBuffer& out, quint16 kind) {
    out.beginRecord(biff::Bof);
    out.u16(0x0600); // BIFF8
    out.u16(kind);
    out.u16(0x0DBB);
    out.u16(0x07CC);
    out.u32(0);
    out.u32(6);
    out.endRecord();
}

void eof(BiffBuffer& out) {
    out.beginRecord(biff::Eof);
    out.endRecord();
}

void simpleRecord(BiffBuffer& out, quint16 type, quint16 value) {
    out.beginRecord(type);
    out.u16(value);
    out.endRecord();
}

void window1(BiffBuffer& out) {
    out.beginRecord(biff::Window1);
    for (quint16 v : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258})
        out.u16(v);
    out.endRecord();
}

void font(BiffBuffer& out) {
    out.beginRecord(biff::Font);
    out.u16(220);    // 11 points in twips
    out.u16(0);      // regular
    out.u16(0x7FFF); // automatic colour
    out.u16(400);    // normal weight
    out.u16(0);
    out.u8(0);
    out.u8(0);
    out.u8(0x86); // GB2312 character set
    out.u8(0);
    out.shortUnicodeString(u"宋体");
    out.endRecord();
}

void format(BiffBuffer& out, quint16 index, const QString& code) {
    out.beginRecord(biff::Format);
    out.u16(index);
    out.unicodeString(code);
    out.endRecord();
}

// One extended format: font 0, the number format, bottom-aligned, no borders, the default fill.
void xf(BiffBuffer& out, quint16 numberFormat, quint16 typeAndParent, quint8 usedAttributes) {
    out.beginRecord(biff::Xf);
    out.u16(0);
    out.u16(numberFormat);
    out.u16(typeAndParent);
    out.u8(0x20);
    out.u8(0);
    out.u8(0);
    out.u8(usedAttributes);
    out.zeros(10);
    out.u16(0x20C0);
    out.endRecord();
}

void formatsAndStyles(BiffBuffer& out, const ColumnFormats& formats) {
    for (int i = 0; i < 5; ++i) // font index 4 does not exist; five records give fonts 0–3 and 5
        font(out);
    for (int i = 0; i < formats.codes().size(); ++i)
        format(out, quint16(FirstCustomFormat + i), formats.codes()[i]);
    xf(out, 0, 0xFFF5, 0x00); // the Normal style
    for (int i = 1; i < DefaultCellXf; ++i)
        xf(out, 0, 0xFFF5, 0xF4);
    xf(out, 0, 0x0001, 0x00); // the default cell format
    for (int i = 0; i < formats.codes().size(); ++i)
        xf(out, quint16(FirstCustomFormat + i), 0x0001, 0x04);
    out.beginRecord(biff::Style);
    out.u16(0x8000); // built-in style of XF 0: Normal
    out.u8(0);
    out.u8(0xFF);
    out.endRecord();
}

// Writes the sheet's BOUNDSHEET record and returns where its stream offset goes.
qsizetype boundSheet(BiffBuffer& out, const QString& name) {
    out.beginRecord(biff::BoundSheet);
    const qsizetype offsetAt = out.size();
    out.u32(0);
    out.u8(0); // visible
    out.u8(0); // worksheet
    out.shortUnicodeString(name);
    out.endRecord();
    return offsetAt;
}

void columnWidths(BiffBuffer& out, const CellSource& source, int columns) {
    for (int c = 0; c < columns; ++c) {
        if (source.columnWidth(c) <= 0)
            continue;
        out.beginRecord(biff::ColInfo);
        out.u16(quint16(c));
        out.u16(quint16(c));
        out.u16(quint16(std::min(255.0, pixelsToCharacters(source.columnWidth(c))) * 256));
        out.u16(DefaultCellXf);
        out.u16(0);
        out.u16(0);
        out.endRecord();
    }
}

void dimensions(BiffBuffer& out, int rows, int columns) {
    out.beginRecord(biff::Dimensions);
    out.u32(0);
    out.u32(quint32(rows));
    out.u16(0);
    out.u16(quint16(columns));
    out.u16(0);
    out.endRecord();
}

void cellHeader(BiffBuffer& out, quint16 type, int row, int column, quint16 xfIndex) {
    out.beginRecord(type);
    out.u16(quint16(row));
    out.u16(quint16(column));
    out.u16(xfIndex);
}

// A row of its own height (bit 6: set by hand; bit 8: always set).
void row(BiffBuffer& out, int index, int columns, int heightPixels) {
    out.beginRecord(biff::Row);
    out.u16(quint16(index));
    out.u16(0);
    out.u16(quint16(columns));
    out.u16(quint16(std::min(heightPixels * TwipsPerPixel, 8190)));
    out.u16(0);
    out.u16(0);
    out.u32(0x0140 | (quint32(DefaultCellXf) << 16));
    out.endRecord();
}

void mergedCells(BiffBuffer& out, const QList<CellRange>& ranges) {
    for (qsizetype at = 0; at < ranges.size(); at += MergesPerRecord) {
        const qsizetype n = std::min<qsizetype>(MergesPerRecord, ranges.size() - at);
        out.beginRecord(biff::MergedCells);
        out.u16(quint16(n));
        for (qsizetype i = at; i < at + n; ++i) {
            out.u16(quint16(ranges[i].firstRow));
            out.u16(quint16(ranges[i].lastRow));
            out.u16(quint16(ranges[i].firstColumn));
            out.u16(quint16(ranges[i].lastColumn));
        }
        out.endRecord();
    }
}

void window2(BiffBuffer& out, bool selected) {
    out.beginRecord(biff::Window2);
    out.u16(selected ? 0x06B6 : 0x00B6);
    out.u16(0);
    out.u16(0);
    out.u32(0x40);
    out.u16(0);
    out.u16(0);
    out.u32(0);
    out.endRecord();
}

class XlsBook {
public:
    explicit XlsBook(const CellSource& source)
        : m_source(source), m_columns(source.columnCount()), m_formats(source, m_columns) {}

    QByteArray build() {
        const QList<SheetRange> ranges = splitIntoSheets(m_source.rowCount(), XlsMaxDataRows);
        QList<QByteArray> sheets;
        for (const SheetRange& range : ranges)
            sheets.append(sheet(range, sheets.isEmpty()));
        BiffBuffer stream = globals(ranges, sheets);
        for (const QByteArray& sheet : sheets)
            stream.append(sheet);
        return stream.data();
    }

private:
    BiffBuffer globals(const QList<SheetRange>& ranges, const QList<QByteArray>& sheets) {
        BiffBuffer out;
        bof(out, 0x0005);
        simpleRecord(out, biff::Codepage, 1200);
        window1(out);
        simpleRecord(out, biff::DateMode, 0);
        formatsAndStyles(out, m_formats);
        QList<qsizetype> offsets;
        for (const SheetRange& range : ranges)
            offsets.append(boundSheet(out, range.name));
        if (!m_strings.isEmpty())
            m_strings.write(out);
        eof(out);
        quint32 position = quint32(out.size());
        for (int i = 0; i < sheets.size(); ++i) {
            out.patchU32(offsets[i], position);
            position += quint32(sheets[i].size());
        }
        return out;
    }

    QByteArray sheet(const SheetRange& range, bool first) {
        BiffBuffer out;
        out.reserve(qsizetype(range.rowCount + 1) * m_columns * 14 + 1024);
        const int top = m_source.hasCaptionRow() ? 1 : 0;
        bof(out, 0x0010);
        columnWidths(out, m_source, m_columns);
        dimensions(out, range.rowCount + top, m_columns);
        for (int r = 0; r < range.rowCount; ++r)
            if (const int height = m_source.rowHeight(range.firstRow + r); height > 0)
                row(out, r + top, m_columns, height);
        for (int c = 0; top && c < m_columns; ++c)
            text(out, 0, c, m_source.caption(c));
        for (int r = 0; r < range.rowCount; ++r)
            for (int c = 0; c < m_columns; ++c)
                cell(out, r + top, c, m_source.cell(range.firstRow + r, c));
        window2(out, first);
        mergedCells(out, mergesOf(range, top));
        eof(out);
        return out.data();
    }

    // The merged blocks that start in the sheet's rows, cut to them and moved to the sheet's row numbers.
    QList<CellRange> mergesOf(const SheetRange& range, int top) const {
        QList<CellRange> out;
        for (CellRange m : m_source.mergedRanges()) {
            if (m.firstRow < range.firstRow || m.firstRow >= range.firstRow + range.rowCount)
                continue;
            m.lastRow = std::min(m.lastRow, range.firstRow + range.rowCount - 1) - range.firstRow + top;
            m.firstRow = m.firstRow - range.firstRow + top;
            m.lastColumn = std::min(m.lastColumn, m_columns - 1);
            out.append(m);
        }
        return out;
    }

    void cell(BiffBuffer& out, int row, int column, const Cell& value) {
        switch (value.kind) {
        case CellKind::Text:
            text(out, row, column, value.text);
            break;
        case CellKind::Number:
            if (!std::isfinite(value.number))
                break;
            cellHeader(out, biff::Number, row, column, m_formats.xf(column, value.format));
            out.f64(value.number);
            out.endRecord();
            break;
        case CellKind::Boolean:
            cellHeader(out, biff::BoolErr, row, column, DefaultCellXf);
            out.u8(value.number != 0 ? 1 : 0);
            out.u8(0);
            out.endRecord();
            break;
        case CellKind::Empty:
            break;
        }
    }

    void text(BiffBuffer& out, int row, int column, const QString& value) {
        if (value.isEmpty())
            return;
        cellHeader(out, biff::LabelSst, row, column, DefaultCellXf);
        out.u32(m_strings.indexOf(limitCellText(value)));
        out.endRecord();
    }

    const CellSource& m_source;
    const int m_columns;
    // The sheets are built before the globals, which list the codes the cells used.
    ColumnFormats m_formats;
    SharedStrings m_strings;
};

} // namespace

QString writeXls(const CellSource& source, const QString& path) {
    if (source.columnCount() > XlsMaxColumns)
        return QStringLiteral("Excel2003 文件最多只能保存 %1 列！").arg(XlsMaxColumns);
    const QByteArray stream = XlsBook(source).build();
    return saveAtomically(
        path, [&](QIODevice& out) { return writeCompoundFile(out, QStringLiteral("Workbook"), stream); });
}

} // namespace office
