/*
 * Writes tables with each export writer and reads the files back: spreadsheets through a reader
 * for their format, comma text as exact bytes, HTML as markup and through Qt's own parser. Two
 * parameterised suites share their checks between formats, one for what a spreadsheet must keep
 * and one for what happens when a file can't be written. A writer returns an empty text on success
 * and a message otherwise. A read sheet has the captions in row 0, so record r is found in row r +
 * 1.
 */
#include "platform/office/CommaTextWriter.h"
#include "platform/office/ExportFormat.h"
#include "platform/office/HtmlWriter.h"
#include "platform/office/XlsWriter.h"
#include "platform/office/XlsxWriter.h"
#include "platform/office/XmlSpreadsheetWriter.h"
#include "support/CellTable.h"
#include "support/FileSizeLimit.h"
#include "support/QtPrinters.h"
#include "support/SheetReaders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>
#include <cmath>
#include <gtest/gtest.h>

using kvxtest::CellTable;
using kvxtest::ReadSheet;
using office::Cell;
using office::CellKind;
using office::ExportFormat;

namespace {

// Two rows of a delivery-note list: text, Chinese text, formatted numbers, a flag and an empty cell.
CellTable sampleTable() {
    CellTable table;
    table.columns = {{QStringLiteral("单据编号"), 120, {}},
                     {QStringLiteral("客户名称"), 150, {}},
                     {QStringLiteral("数量"), 80, QStringLiteral("#,##0.00")},
                     {QStringLiteral("金额"), 90, QStringLiteral("0.000")},
                     {QStringLiteral("已审核"), 60, {}}};
    // Each number carries its value and the text shown for it. Spreadsheets are checked against
    // the value, comma text and HTML against the shown text. The comma and quotes in the second
    // number of the notes are there for the quoting rules.
    table.rows = {
        {Cell::fromText(QStringLiteral("SH-0001")), Cell::fromText(QStringLiteral("上海某某有限公司")),
         Cell::fromNumber(1234.5, QStringLiteral("1,234.50")),
         Cell::fromNumber(-0.125, QStringLiteral("-0.125")), Cell::fromBoolean(true, QStringLiteral("True"))},
        {Cell::fromText(QStringLiteral("SH-0002, \"B\"")), Cell::empty(),
         Cell::fromNumber(0, QStringLiteral("0.00")), Cell::fromNumber(1e9, QStringLiteral("1000000000.000")),
         Cell::fromBoolean(false, QStringLiteral("False"))}};
    return table;
}

struct SpreadsheetCase {
    const char* name;
    ExportFormat format;
    // Reads a file into sheets; the error text is optional, and some tests pass null for it.
    QList<ReadSheet> (*read)(const QString&, QString*);
    // False where the reader gives no number formats. The checks of formats and of flags as
    // Booleans are then left out.
    bool keepsFormats;
    // GoogleTest finds this by the argument's type and prints the case's name in place of its raw
    // bytes.
    friend void PrintTo(const SpreadsheetCase& c, std::ostream* out) { *out << c.name; }
};

class SpreadsheetExport : public ::testing::TestWithParam<SpreadsheetCase> {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_P(SpreadsheetExport, readsBackTheSameCellsWithNumbersAsNumbers) {
    const CellTable table = sampleTable();
    // The ending says nothing about the format, so the writer has to go by the format it is given;
    // the Chinese name also tests the encoding of paths.
    const QString file = path(QStringLiteral("导出.out"));
    ASSERT_EQ(office::writeCells(GetParam().format, table, file), QString());

    QString error;
    const QList<ReadSheet> sheets = GetParam().read(file, &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    const ReadSheet& sheet = sheets[0];
    // The caption row and the two records.
    ASSERT_EQ(sheet.rows.size(), 3);
    for (int c = 0; c < table.columnCount(); ++c) {
        EXPECT_EQ(sheet.at(0, c).kind, CellKind::Text);
        EXPECT_EQ(sheet.at(0, c).text, table.caption(c));
    }
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            const Cell& expected = table.rows[r][c];
            const auto& actual = sheet.at(r + 1, c);
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            if (expected.kind == CellKind::Text && !expected.text.isEmpty()) {
                EXPECT_EQ(actual.kind, CellKind::Text);
                EXPECT_EQ(actual.text, expected.text);
            } else if (expected.kind == CellKind::Number) {
                EXPECT_EQ(actual.kind, CellKind::Number);
                // This allows a difference of a few units in the last place; the test of whole
                // doubles further down demands equality.
                EXPECT_DOUBLE_EQ(actual.number, expected.number);
                if (GetParam().keepsFormats)
                    EXPECT_EQ(actual.format, table.numberFormat(c));
            } else if (expected.kind == CellKind::Boolean && GetParam().keepsFormats) {
                EXPECT_EQ(actual.kind, CellKind::Boolean);
                EXPECT_EQ(actual.number, expected.number);
            } else if (expected.isEmpty()) {
                EXPECT_EQ(actual.kind, CellKind::Empty);
            }
        }
    }
}

TEST_P(SpreadsheetExport, writesOnlyTheCaptionRowForNoRows) {
    CellTable table = sampleTable();
    table.rows.clear();
    const QString file = path(QStringLiteral("empty.out"));
    ASSERT_EQ(office::writeCells(GetParam().format, table, file), QString());
    const QList<ReadSheet> sheets = GetParam().read(file, nullptr);
    ASSERT_EQ(sheets.size(), 1);
    // A list without records still gives a sheet with its captions, not an empty file.
    ASSERT_EQ(sheets[0].rows.size(), 1);
    EXPECT_EQ(sheets[0].at(0, 1).text, QStringLiteral("客户名称"));
}

// Texts a reader could turn into other texts: escapes of the XLSX format, CR (an XML reader turns CR LF into
// LF), formulas.
TEST_P(SpreadsheetExport, keepsTextsThatLookLikeEscapesLineBreaksAndFormulas) {
    // In XLSX "_x0041_" stands for "A", so the text comes back unchanged only if its first
    // underscore is itself escaped. "SH-001_" and "_x" resemble the start of an escape without
    // being one and must come back as they are.
    const QStringList texts = {QStringLiteral("_x0041_"),
                               QStringLiteral("a_x000D_b_x005F_"),
                               QStringLiteral("第一行\r\n第二行"),
                               QStringLiteral("a\rb"),
                               QStringLiteral("=1+1"),
                               QStringLiteral("SH-001_"),
                               QStringLiteral("_x")};
    CellTable table;
    // The caption holds such an escape as well, since it is written as text like the cells.
    table.columns = {{QStringLiteral("_x0042_备注"), 0, {}}};
    for (const QString& text : texts)
        table.rows.append({Cell::fromText(text)});
    const QString file = path(QStringLiteral("texts.out"));
    ASSERT_EQ(office::writeCells(GetParam().format, table, file), QString());

    QString error;
    const QList<ReadSheet> sheets = GetParam().read(file, &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    ASSERT_EQ(sheets[0].rows.size(), texts.size() + 1);
    EXPECT_EQ(sheets[0].at(0, 0).text, table.caption(0));
    for (int r = 0; r < texts.size(); ++r)
        EXPECT_EQ(sheets[0].at(r + 1, 0).text, texts[r]) << "row " << r;
}

// Numbers that need all 17 significant digits, and a few that do not, each in a list with and without merged
// cells (an XLSX sheet with merges is written whole at the end, one without row by row).
TEST_P(SpreadsheetExport, readsBackEveryNumberAsTheSameDouble) {
    // 0.1 + 0.2 is 0.30000000000000004, a different double from the 0.3 further down; 15 digits
    // would turn both into 0.3. The two values with exponents of 308 are the smallest normal
    // double and the largest one.
    const double numbers[] = {0.1 + 0.2,
                              1.0 / 3,
                              2.0 / 3 * 1e-7,
                              123456789.12345679,
                              -(0.1 + 0.7),
                              2.2250738585072014e-308,
                              1.7976931348623157e308,
                              0.3,
                              2.5,
                              -1234.5,
                              100,
                              // Next to short decimals, and at the edge of six places and 15 digits.
                              std::nextafter(0.1, 1.0),
                              std::nextafter(-1234.56, 0.0),
                              999999999.999999,
                              std::nextafter(999999999.999999, 0.0),
                              123.4567891};
    for (const bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "merged" : "row by row");
        CellTable table;
        table.columns = {{QStringLiteral("金额"), 0, {}}, {QStringLiteral("备注"), 0, {}}};
        for (const double n : numbers)
            table.rows.append(
                {Cell::fromNumber(n, QString::number(n)), Cell::fromText(QStringLiteral("行"))});
        // Adds merged ranges to the plain table, whose own list can't be set from outside.
        struct MergedTable : CellTable {
            QList<office::CellRange> merges;
            QList<office::CellRange> mergedRanges() const override { return merges; }
        } source;
        // Assigns the base part alone: the columns and rows are copied, and `merges` stays empty
        // until the next step.
        static_cast<CellTable&>(source) = table;
        if (merged)
            source.merges = {{0, 1, 1, 1}};
        const QString file = path(QStringLiteral("numbers.out"));
        ASSERT_EQ(office::writeCells(GetParam().format, source, file), QString());
        QString error;
        const QList<ReadSheet> sheets = GetParam().read(file, &error);
        ASSERT_EQ(sheets.size(), 1) << error.toStdString();
        for (int r = 0; r < int(std::size(numbers)); ++r) {
            EXPECT_EQ(sheets[0].at(r + 1, 0).kind, CellKind::Number) << "row " << r;
            // Compared for equality, not closeness, because a neighbouring double is exactly the
            // mistake looked for.
            EXPECT_EQ(sheets[0].at(r + 1, 0).number, numbers[r]) << "row " << r;
        }
    }
}

// A number may carry its own format over its column's: a sheet laid out from a page shows each number as
// the page did.
TEST_P(SpreadsheetExport, writesANumberWithItsOwnFormatOverTheColumns) {
    // The suite runs this for the other formats too, so they are skipped here and not left out of
    // the list.
    if (GetParam().format != ExportFormat::Xlsx)
        GTEST_SKIP() << "a sheet laid out from a page is written as XLS or XLSX, and FreeXL gives no formats";
    CellTable table;
    table.columns = {{QStringLiteral("金额"), 0, QStringLiteral("0.000")}};
    // The first number brings its own format; the second has none and must get the column's 0.000.
    table.rows = {{Cell::fromNumber(1234.5, QStringLiteral("1,234.50"), QStringLiteral("#,##0.00"))},
                  {Cell::fromNumber(2, QStringLiteral("2.000"))}};
    const QString file = path(QStringLiteral("formats.out"));
    ASSERT_EQ(office::writeCells(GetParam().format, table, file), QString());
    const QList<ReadSheet> sheets = GetParam().read(file, nullptr);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].at(1, 0).format, QStringLiteral("#,##0.00"));
    EXPECT_EQ(sheets[0].at(2, 0).format, QStringLiteral("0.000"));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SpreadsheetExport,
    ::testing::Values(SpreadsheetCase{"xlsx", ExportFormat::Xlsx, kvxtest::readXlsx, true},
                      SpreadsheetCase{"xls", ExportFormat::Xls, kvxtest::readXls, false},
                      SpreadsheetCase{"xml", ExportFormat::Xml, kvxtest::readXmlSpreadsheet, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that can't be opened gives no bytes, so the comparison that follows fails.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CommaTextExport, writesShownTextsSeparatedByCommasAndQuotesOnlyWhereNeeded) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.txt"));
    ASSERT_EQ(office::writeCommaText(sampleTable(), file), QString());
    // The file starts with a byte order mark and ends each line with CR LF. 1,234.50 is quoted
    // because its shown text holds a comma, quotes inside a text are doubled, and the empty cell
    // leaves nothing between its commas.
    EXPECT_EQ(readBytes(file), QStringLiteral("\uFEFF单据编号,客户名称,数量,金额,已审核\r\n"
                                              "SH-0001,上海某某有限公司,\"1,234.50\",-0.125,True\r\n"
                                              "\"SH-0002, \"\"B\"\"\",,0.00,1000000000.000,False\r\n")
                                   .toUtf8());
}

// A text that a spreadsheet would take for a formula is written as the formula of that text; texts that are
// plain numbers, and number cells, stay as they are.
TEST(CommaTextExport, writesTextsThatReadAsFormulasAsTheFormulaOfTheSameText) {
    CellTable table;
    table.columns = {{QStringLiteral("=名称"), 0, {}}, {QStringLiteral("数量"), 0, {}}};
    // 301 characters with the "=", which is more than the 255 that Excel accepts in one text
    // inside a formula.
    const QString longText = u'=' + QString(300, u'长');
    // Two layers of quoting apply. =1+1 becomes the formula ="=1+1", and as a field that holds
    // quotes it becomes "=""=1+1""". A quote within the text is doubled in both layers, so it ends
    // up as four. The last four cases stay unwrapped: three are signed numbers, and "SH-001=2" has
    // its "=" inside.
    const struct {
        QString text;
        const char* written;
    } cases[] = {
        {QStringLiteral("=1+1"), "\"=\"\"=1+1\"\"\""},
        {QStringLiteral("=HYPERLINK(\"http://x\")"), "\"=\"\"=HYPERLINK(\"\"\"\"http://x\"\"\"\")\"\"\""},
        {QStringLiteral("=cmd|' /C calc'!A0"), "\"=\"\"=cmd|' /C calc'!A0\"\"\""},
        {QStringLiteral("+86 20 1234"), "\"=\"\"+86 20 1234\"\"\""},
        {QStringLiteral("@SUM(A1)"), "\"=\"\"@SUM(A1)\"\"\""},
        {QStringLiteral("-"), "\"=\"\"-\"\"\""},
        {QStringLiteral("-12.5"), "-12.5"},
        {QStringLiteral("+1,234.00"), "\"+1,234.00\""},
        {QStringLiteral("-3%"), "-3%"},
        {QStringLiteral("SH-001=2"), "SH-001=2"},
    };
    // The negative number beside each text starts with a sign too, and must stay -2.00 because it
    // is a number cell.
    for (const auto& c : cases)
        table.rows.append({Cell::fromText(c.text), Cell::fromNumber(-2, QStringLiteral("-2.00"))});
    table.rows.append({Cell::fromText(longText), Cell::empty()});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.txt"));
    ASSERT_EQ(office::writeCommaText(table, file), QString());

    const QStringList lines = QString::fromUtf8(readBytes(file)).split(QStringLiteral("\r\n"));
    // The three extra pieces are the caption line, the long text's line, and the empty piece after
    // the last CR LF.
    ASSERT_EQ(lines.size(), std::size(cases) + 3);
    EXPECT_EQ(lines[0], QStringLiteral("\"=\"\"=名称\"\"\",数量"));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines[i + 1], QString::fromUtf8(cases[i].written) + QStringLiteral(",-2.00"));
    // The long text is cut into 255 and 46 characters, two texts joined by & within the formula.
    EXPECT_EQ(lines[std::size(cases) + 1], QStringLiteral("\"=\"\"") + longText.left(255) +
                                               QStringLiteral("\"\"&\"\"") + longText.mid(255) +
                                               QStringLiteral("\"\"\","));
}

TEST(HtmlExport, givesEveryTextTheTextFormatAndKeepsItsBreaksAndSpaces) {
    CellTable table;
    table.columns = {{QStringLiteral("=名称"), 0, {}}};
    table.rows = {{Cell::fromText(QStringLiteral("=1+1"))},
                  {Cell::fromText(QStringLiteral("-12.5"))},
                  {Cell::fromText(QStringLiteral(" 两行\r\n  <b>&</b> 文字 "))},
                  {Cell::fromNumber(-2, QStringLiteral("-2.00"))}};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.html"));
    ASSERT_EQ(office::writeHtml(table, file), QString());
    const QString html = QString::fromUtf8(readBytes(file));
    // "@" is the spreadsheet format for text. It is given in two attributes, so that a program
    // opening the page keeps =1+1 and -12.5 as texts.
    const QString text = QStringLiteral(" sdnum=\"2052;0;@\" style=\"mso-number-format:'\\@'\">");
    // In the third cell, spaces that HTML would drop or fold become &nbsp;, CR LF becomes a single
    // break, and the lone space between words stays. The number cell has no text format and is
    // aligned right.
    for (const QString& cell :
         {QStringLiteral("<th") + text + QStringLiteral("=名称</th>"),
          QStringLiteral("<td") + text + QStringLiteral("=1+1</td>"),
          QStringLiteral("<td") + text + QStringLiteral("-12.5</td>"),
          QStringLiteral("<td") + text +
              QStringLiteral(
                  "&nbsp;两行<br style=\"mso-data-placement:same-cell\">&nbsp;&nbsp;&lt;b&gt;&amp;&lt;/b&gt; "
                  "文字&nbsp;</td>"),
          QStringLiteral("<td align=\"right\">-2.00</td>")})
        EXPECT_TRUE(html.contains(cell)) << cell.toStdString() << "\n" << html.toStdString();
}

TEST(HtmlExport, isATableOfTheShownTexts) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.html"));
    ASSERT_EQ(office::writeHtml(sampleTable(), file), QString());
    QTextDocument document;
    document.setHtml(QString::fromUtf8(readBytes(file)));
    QTextTable* table = nullptr;
    // Keeps the first table found; frames after it are passed over.
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable*>(frame);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), 3);
    ASSERT_EQ(table->columns(), 5);
    // A table cell has no accessor for its text, so it is selected from its first to its last
    // position.
    auto text = [&](int r, int c) {
        const QTextTableCell cell = table->cellAt(r, c);
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cursor.selectedText();
    };
    EXPECT_EQ(text(0, 1), QStringLiteral("客户名称"));
    EXPECT_EQ(text(1, 1), QStringLiteral("上海某某有限公司"));
    EXPECT_EQ(text(1, 2), QStringLiteral("1,234.50"));
    EXPECT_EQ(text(2, 0), QStringLiteral("SH-0002, \"B\""));
}

// A sheet format's row limit moves further rows onto further sheets, and a big workbook stream needs
// more FAT sectors than the compound file header lists.
TEST(XlsExport, continuesOnASecondSheetPastTheRowLimitOfASheet) {
    CellTable table;
    for (int c = 0; c < 8; ++c)
        table.columns.append({QStringLiteral("列%1").arg(c), 0, QStringLiteral("0")});
    for (int r = 0; r < 70000; ++r) {
        QList<Cell> row;
        // The value tells the place, row times 10 plus column, so a cell that lands in the wrong
        // place is seen from its number.
        for (int c = 0; c < 8; ++c)
            row.append(Cell::fromNumber(r * 10 + c, {}));
        table.rows.append(row);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.xls"));
    ASSERT_EQ(office::writeXls(table, file), QString());
    // 109 FAT sectors of 128 entries, each entry for a sector of 512 bytes, cover 7,143,424 bytes.
    // A smaller file would not reach the case this test is for.
    ASSERT_GT(QFileInfo(file).size(), 109LL * 128 * 512);

    QString error;
    const QList<ReadSheet> sheets = kvxtest::readXls(file, &error);
    ASSERT_EQ(sheets.size(), 2) << error.toStdString();
    ASSERT_EQ(sheets[0].rows.size(), 65536);
    // The first sheet holds the captions and 65535 records. The remaining 4465 follow on the
    // second sheet below a repeated caption row, which makes 4466 rows.
    ASSERT_EQ(sheets[1].rows.size(), 70000 - 65535 + 1);
    EXPECT_EQ(sheets[1].name, QStringLiteral("Sheet2"));
    EXPECT_EQ(sheets[1].at(0, 7).text, QStringLiteral("列7"));
    // The last row of the first sheet is record 65534, and the first record of the second sheet is
    // 65535: none is lost or repeated at the break.
    EXPECT_EQ(sheets[0].at(65535, 3).number, 65534 * 10 + 3);
    EXPECT_EQ(sheets[1].at(1, 0).number, 65535 * 10);
    EXPECT_EQ(sheets[1].at(70000 - 65535, 7).number, 69999 * 10 + 7);
}

// Thousands of distinct texts and one longer than a record fill the string table past one record.
TEST(XlsExport, keepsTextsThatRunIntoContinuationRecords) {
    CellTable table;
    table.columns = {{QStringLiteral("名称"), 0, {}}};
    // 5000 characters, or 10,000 bytes as UTF-16, while an XLS record holds at most 8224.
    const QString longText = QString(QStringLiteral("很长的备注")).repeated(1000);
    // Latin and Chinese texts alternate because XLS can store a text with one or with two bytes
    // per character, and the breaks between records must suit both.
    for (int r = 0; r < 3000; ++r)
        table.rows.append(
            {Cell::fromText(r % 2 ? QStringLiteral("产品%1").arg(r) : QStringLiteral("item %1").arg(r))});
    // Placed in the middle, so that the texts after it show whether the table stays in step past
    // the long one.
    table.rows.insert(1500, {Cell::fromText(longText)});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("texts.xls"));
    ASSERT_EQ(office::writeXls(table, file), QString());

    QString error;
    const QList<ReadSheet> sheets = kvxtest::readXls(file, &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    ASSERT_EQ(sheets[0].rows.size(), table.rows.size() + 1);
    for (int r = 0; r < table.rowCount(); ++r)
        ASSERT_EQ(sheets[0].at(r + 1, 0).text, table.rows[r][0].text) << "row " << r;
}

struct FailureCase {
    const char* name;
    ExportFormat format;
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class UnwritableExport : public ::testing::TestWithParam<FailureCase> {};

TEST_P(UnwritableExport, toAMissingFolderSaysSoAndWritesNothing) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("没有的目录/list.out"));
    const QString message = office::writeCells(GetParam().format, sampleTable(), file);
    EXPECT_TRUE(message.startsWith(QStringLiteral("无法写入文件："))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("没有的目录")));
    // Hidden entries count as well, as a temporary file may have a name starting with a dot. The
    // missing folder must not have been created either.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_P(UnwritableExport, overAFolderLeavesItAndNoTemporaryFileBehind) {
    QTemporaryDir dir;
    // The target path is itself a folder, so the failure can come as late as the moment the
    // finished file is put in place.
    const QString file = dir.filePath(QStringLiteral("taken"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    EXPECT_FALSE(office::writeCells(GetParam().format, sampleTable(), file).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("taken")});
    EXPECT_TRUE(QFileInfo(file).isDir());
}

TEST_P(UnwritableExport, replacesAnExistingFileWhole) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.out"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Much longer than the new export: if the old file were written over without being cut, a
        // run of x would remain at its end.
        old.write(QByteArray(200000, 'x'));
    }
    ASSERT_EQ(office::writeCells(GetParam().format, sampleTable(), file), QString());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_FALSE(written.readAll().contains(QByteArray(100, 'x')));
    // One entry means that the temporary file, if there was one, is gone after success too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

// A list long enough that its file outgrows the limit.
CellTable longTable() {
    CellTable table = sampleTable();
    for (int i = 0; i < 2000; ++i)
        table.rows.append({Cell::fromText(QStringLiteral("SH-%1").arg(i, 6, 10, QLatin1Char('0'))),
                           Cell::fromText(QStringLiteral("客户%1").arg(i)),
                           Cell::fromNumber(i, QString::number(i)),
                           Cell::fromNumber(i * 0.5, QString::number(i * 0.5)), Cell::empty()});
    return table;
}

TEST_P(UnwritableExport, thatFailsToWriteLeavesTheOldFileByteForByteAndSaysSo) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.out"));
    const QByteArray old = "the export of yesterday";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // Built before the limit applies, so that the limited part is the export alone.
    const CellTable table = longTable();
    // The old file's few bytes are far below the limit of 8192 and the new export is above it, so
    // writing starts and then breaks off partway.
    const QString message = kvxtest::runWithFileSizeLimit(
        8192, [&] { return office::writeCells(GetParam().format, table, file); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(file)))
        << message.toStdString();
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old bytes survive only if the export doesn't touch the file before the new content is
    // complete.
    EXPECT_EQ(kept.readAll(), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("old.out")});
}

// Comma text and HTML are included here, although they have no sheet reader and so no place in the
// suite above.
INSTANTIATE_TEST_SUITE_P(Formats, UnwritableExport,
                         ::testing::Values(FailureCase{"xlsx", ExportFormat::Xlsx},
                                           FailureCase{"xls", ExportFormat::Xls},
                                           FailureCase{"txt", ExportFormat::Text},
                                           FailureCase{"html", ExportFormat::Html},
                                           FailureCase{"xml", ExportFormat::Xml}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
