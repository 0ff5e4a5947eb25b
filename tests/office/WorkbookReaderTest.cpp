/*
 * Makes small workbooks, most of them at run time, and reads them back through the office
 * functions, checking both the cells of good files and the refusal of bad ones. Fixtures write ZIP
 * packages part by part into a temporary directory, and a derived fixture swaps single parts for
 * oversized or malformed ones. Other tests call SheetRows directly or put shell scripts in place
 * of the child process that reads .xls files. An empty string means success throughout, any other
 * string is the message for the user. The first sheet row becomes the table's fields, so rows[0]
 * is row 2 of the sheet.
 */
#include "platform/office/WorkbookReader.h"
#include "platform/office/SheetRows.h"
#include "platform/office/XlsChannel.h"
#include "platform/office/XlsChildLauncher.h"
#include "platform/office/XlsWriter.h"
#include "support/CellTable.h"
#include "support/DamagedFiles.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

using office::Cell;
using office::SheetTable;
using office::WorkbookKind;
using office::WorkbookLimits;

namespace {

// GoogleTest builds a new fixture for each test, so file names need to be unique only within one
// test. The directory and the files in it go when the fixture is destroyed.
class WorkbookReaderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    // Writes a ZIP package of the given parts (name, content), entries deflated.
    QString writePackage(const QString& name, const QList<std::pair<QString, QByteArray>>& parts) {
        // The order of the parts in the list is their order in the archive. A failed step is only
        // recorded by EXPECT, because a function that returns a value cannot use ASSERT.
        const QString file = path(name);
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(archive, nullptr);
        for (const auto& [part, content] : parts) {
            // libzip does not copy the buffer it is given (the last argument 0 also leaves freeing
            // it to the caller), so each content gets its own heap copy. Its address stays the
            // same while m_buffers grows; storing the arrays by value in the vector could move
            // them under libzip.
            auto* copy = new QByteArray(content);
            zip_source_t* source = zip_source_buffer(archive, copy->constData(), copy->size(), 0);
            zip_file_add(archive, part.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
            m_buffers.emplace_back(copy);
        }
        // Only zip_close reads the sources and deflates them, so the buffers may be released after
        // it and not before.
        EXPECT_EQ(zip_close(archive), 0);
        m_buffers.clear();
        return file;
    }

    // A minimal workbook of one sheet around the given sheetData and optional shared strings/styles.
    QString writeMinimal(const QString& name, const QByteArray& sheetData, const QByteArray& workbookPr = {},
                         const QByteArray& styles = {}) {
        // The styles relationship is written even when no styles are given. A call without styles
        // therefore makes a package that names a styles part it does not hold, which the
        // missing-styles test relies on.
        const QByteArray rels =
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
            "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
            "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
            "relationships/styles\" Target=\"styles.xml\"/></Relationships>";
        // workbookPr is pasted in as raw XML ahead of the sheet list, so a caller passes a whole
        // element such as <workbookPr date1904="1"/> or nothing.
        const QByteArray workbook =
            "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
            workbookPr + "<sheets><sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
        const QByteArray sheet =
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<sheetData>" +
            sheetData + "</sheetData></worksheet>";
        QList<std::pair<QString, QByteArray>> parts = {{QStringLiteral("xl/workbook.xml"), workbook},
                                                       {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
                                                       {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}};
        // An empty styles argument means no such part at all; a test that wants a styles part
        // without formats passes an empty styleSheet element instead.
        if (!styles.isEmpty())
            parts.append({QStringLiteral("xl/styles.xml"), styles});
        return writePackage(name, parts);
    }

    // For files that must read: an error fails the test but does not end it, and the caller then
    // goes on with whatever the table holds. Callers assert the row count before they index into
    // rows.
    SheetTable read(const QString& file, const QString& sheet, const WorkbookLimits& limits = {}) {
        SheetTable table;
        const QString error = office::readWorkbookSheet(file, sheet, table, limits);
        EXPECT_EQ(error, QString());
        return table;
    }

private:
    // Owns the part contents between zip_file_add and zip_close; empty outside writePackage.
    std::vector<std::unique_ptr<QByteArray>> m_buffers;
};

// The expected texts follow from the cell's value and from whether its format is a date, not from
// the format's layout: 12.5 under "#,##0.00" reads as 12.5, and a date under "yyyy/m/d h:mm" reads
// in the reader's own form.
TEST_F(WorkbookReaderTest, XlsxFromTheWriterLibraryReadsEveryKindOfCellAsText) {
    const QString file = path(QStringLiteral("goods.xlsx"));
    lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* first = workbook_add_worksheet(book, "说明");
    worksheet_write_string(first, 0, 0, "隐藏的说明", nullptr);
    // A hidden sheet is still listed, which the check of the names further down expects.
    worksheet_hide(first);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "产品's");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* stamp = workbook_add_format(book);
    format_set_num_format(stamp, "yyyy/m/d h:mm");
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    // The sixth header is empty, and the writer library stores no cell for an empty string without
    // a format. The reader must then name the field by its column number, F6.
    const char* header[] = {"*产品编号", "*产品名称", "单价1", "生产日期", "停用", "", "金额"};
    for (int c = 0; c < 7; ++c)
        worksheet_write_string(sheet, 0, c, header[c], nullptr);
    worksheet_write_number(sheet, 1, 0, 1001, nullptr);
    worksheet_write_string(sheet, 1, 1, "螺丝 M8", nullptr);
    worksheet_write_number(sheet, 1, 2, 12.5, money);
    worksheet_write_number(sheet, 1, 3, 45352, date); // 2024-03-01
    worksheet_write_boolean(sheet, 1, 4, 1, nullptr);
    // The formula is stored with the result 25 (12.5 * 2), and that stored result is what the
    // table shows; nothing has to be calculated on reading.
    worksheet_write_formula_num(sheet, 1, 6, "=C2*2", nullptr, 25);
    // Row 3 left empty, row 4 merged over two columns, trailing empty rows dropped.
    worksheet_merge_range(sheet, 3, 0, 3, 1, "合并", nullptr);
    // The sum is 0.30000000000000004 as a double; at 15 significant digits it becomes 0.3, as a
    // spreadsheet would show it.
    worksheet_write_number(sheet, 3, 2, 0.1 + 0.2, nullptr);
    // The fraction is the time of day: 0.75 * 24 = 18 hours, so the text ends in 18:00:00.
    worksheet_write_number(sheet, 3, 3, 45352.75, stamp);
    worksheet_write_number(sheet, 3, 6, 1e20, nullptr);
    // Again an empty string without a format, so row 10 must add nothing to the table.
    worksheet_write_string(sheet, 9, 0, "", nullptr);
    // Closing writes the file and frees the book with its sheets and formats; none of these
    // pointers may be used afterwards.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    EXPECT_EQ(office::workbookKindOf(file), WorkbookKind::Xlsx);
    QStringList names;
    ASSERT_EQ(office::listWorkbookSheets(file, names), QString());
    EXPECT_EQ(names, (QStringList{QStringLiteral("说明"), QStringLiteral("产品's")}));

    const SheetTable table = read(file, QStringLiteral("产品's"));
    EXPECT_EQ(table.fields,
              (QStringList{QStringLiteral("*产品编号"), QStringLiteral("*产品名称"), QStringLiteral("单价1"),
                           QStringLiteral("生产日期"), QStringLiteral("停用"), QStringLiteral("F6"),
                           QStringLiteral("金额")}));
    // Sheet rows 2 to 4: the empty row 3 between filled ones is kept, so that rows stay in step
    // with the sheet.
    ASSERT_EQ(table.rows.size(), 3);
    EXPECT_EQ(table.rows[0], (QStringList{QStringLiteral("1001"), QStringLiteral("螺丝 M8"),
                                          QStringLiteral("12.5"), QStringLiteral("2024-03-01"),
                                          QStringLiteral("TRUE"), QString(), QStringLiteral("25")}));
    EXPECT_EQ(table.rows[1], QStringList(7));
    // A merged range holds its text in the top left cell only; the second column stays empty and
    // does not repeat it.
    EXPECT_EQ(table.rows[2], (QStringList{QStringLiteral("合并"), QString(), QStringLiteral("0.3"),
                                          QStringLiteral("2024-03-01 18:00:00"), QString(), QString(),
                                          QStringLiteral("1E+20")}));
}

// Covers what a writer library seldom produces: text inside the cell, rich text runs, escaped
// characters, rows and cells without references, and dates counted from 1904.
TEST_F(WorkbookReaderTest, XlsxInlineStringsEscapesGapsErrorsAndTheNineteenFourDateSystem) {
    // Cells refer to cellXfs by position: s="1" is the built-in date format 14, and s="2" is
    // format 170, defined here as a quoted text followed by 0.00.
    const QByteArray styles =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts count=\"1\"><numFmt numFmtId=\"170\" formatCode=\"&quot;日期&quot;0.00\"/>"
        "</numFmts><cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
        "<xf numFmtId=\"170\"/></cellXfs></styleSheet>";
    // The two runs of C1 join to one text while its phonetic run (rPh) is left out. In A3, _x0041_
    // stands for "A" and _x005F_ for "_", so the rest comes out as the literal _x0041_, which must
    // not be decoded a second time. The last row and its cells have no references: they follow on
    // as row 4, columns A and B.
    const QByteArray cells =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is></c>"
        "<c r=\"C1\" "
        "t=\"inlineStr\"><is><r><t>开单</t></r><r><t>日期</t></r><rPh><t>かな</t></rPh></is></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>_x0041__x005F_x0041_</t></is></c>"
        "<c r=\"B3\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"C3\" s=\"1\"><v>0</v></c></row>"
        "<row><c t=\"str\"><f>A3</f><v>公式文本</v></c><c s=\"2\"><v>7</v></c></row>";
    const QString file =
        writeMinimal(QStringLiteral("inline.xlsx"), cells, "<workbookPr date1904=\"1\"/>", styles);
    const SheetTable table = read(file, QStringLiteral("数据"));
    EXPECT_EQ(table.fields,
              (QStringList{QStringLiteral("名称"), QStringLiteral("F2"), QStringLiteral("开单日期")}));
    ASSERT_EQ(table.rows.size(), 3);
    EXPECT_EQ(table.rows[0], QStringList(3));
    // The error cell reads as empty. Serial 0 is the first day of the 1904 system, hence
    // 1904-01-01.
    EXPECT_EQ(table.rows[1],
              (QStringList{QStringLiteral("A_x0041_"), QString(), QStringLiteral("1904-01-01")}));
    // A custom format whose date letters are quoted is a number format.
    EXPECT_EQ(table.rows[2], (QStringList{QStringLiteral("公式文本"), QStringLiteral("7"), QString()}));
}

// A format the file defines decides under every id, also those Excel keeps for its Chinese dates and its
// own built-in ones; only an id the file leaves undefined has its built-in meaning.
TEST_F(WorkbookReaderTest, XlsxFormatsTheFileDefinesDecideUnderEveryId) {
    // By cellXfs position: 0 is id 51 redefined as a number, 1 is id 14 redefined as a number, 2
    // is id 52 left undefined and so a built-in date, 3 is id 170 defined as a date, 4 is the
    // built-in date and time 22.
    const QByteArray styles =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts "
        "count=\"3\">"
        "<numFmt numFmtId=\"51\" formatCode=\"0.0\"/><numFmt numFmtId=\"14\" formatCode=\"0.00\"/>"
        "<numFmt numFmtId=\"170\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;\"/></numFmts>"
        "<cellXfs count=\"5\"><xf numFmtId=\"51\"/><xf numFmtId=\"14\"/><xf numFmtId=\"52\"/>"
        "<xf numFmtId=\"170\"/><xf numFmtId=\"22\"/></cellXfs></styleSheet>";
    QByteArray cells = "<row r=\"1\">";
    // The same value under each of the five styles, in one row. That row becomes the fields, so
    // the expectation is on fields and there are no rows.
    for (int s = 0; s < 5; ++s)
        cells += "<c s=\"" + QByteArray::number(s) + "\"><v>45352.5</v></c>";
    cells += "</row>";
    const SheetTable table = read(writeMinimal(QStringLiteral("formats.xlsx"), cells, {}, styles), "数据");
    // The date columns show 12:00:00 even where the format has only a year and a month: the time
    // comes from the fraction .5 of the value.
    EXPECT_EQ(table.fields,
              (QStringList{QStringLiteral("45352.5"), QStringLiteral("45352.5"),
                           QStringLiteral("2024-03-01 12:00:00"), QStringLiteral("2024-03-01 12:00:00"),
                           QStringLiteral("2024-03-01 12:00:00")}));
}

// As openpyxl reads them: a package whose styles part is named but missing has general cells, and a sheet
// whose part is missing is left out of the list while the others read.
TEST_F(WorkbookReaderTest, XlsxMissingStylesOrSheetPartsAreReadAsOtherReadersDo) {
    // The cell points to style 3, but there are no styles at all. The index must be tolerated and
    // the number kept as 45352 instead of turning into a date.
    const QString noStyles = writeMinimal(QStringLiteral("nostyles.xlsx"),
                                          "<row r=\"1\"><c t=\"inlineStr\"><is><t>编号</t></is></c>"
                                          "</row><row r=\"2\"><c s=\"3\"><v>45352</v></c></row>");
    SheetTable table = read(noStyles, QStringLiteral("数据"));
    EXPECT_EQ(table.fields, QStringList{QStringLiteral("编号")});
    EXPECT_EQ(table.rows, QList<QStringList>{QStringList{QStringLiteral("45352")}});

    const QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             "<sheetData><row r=\"1\"><c><v>1</v></c></row></sheetData></worksheet>";
    const QByteArray worksheet =
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\"";
    // Both sheets have a relationship, but only sheet2.xml is written. The first sheet is the one
    // missing, so a reader that gave up at the first failure would not reach the second.
    const QString oneMissing = writePackage(
        QStringLiteral("onemissing.xlsx"),
        {{QStringLiteral("xl/workbook.xml"),
          "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
          "<sheet name=\"甲\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"乙\" sheetId=\"2\" r:id=\"rId2\"/>"
          "</sheets></workbook>"},
         {QStringLiteral("xl/_rels/workbook.xml.rels"),
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" " +
              worksheet + " Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" " + worksheet +
              " Target=\"worksheets/sheet2.xml\"/></Relationships>"},
         {QStringLiteral("xl/worksheets/sheet2.xml"), sheet}});
    QStringList names;
    ASSERT_EQ(office::listWorkbookSheets(oneMissing, names), QString());
    EXPECT_EQ(names, QStringList{QStringLiteral("乙")});
    table = read(oneMissing, QStringLiteral("乙"));
    EXPECT_EQ(table.fields, QStringList{QStringLiteral("1")});
}

// A boolean cell without its value (as some writers leave one) is an empty cell, not FALSE.
TEST_F(WorkbookReaderTest, XlsxBooleanCellsWithoutAValueAreEmpty) {
    // B1 has no value element and A2 has an empty one; both count as no value. B1 is in the header
    // row, so its field falls back to F2. C2 is not in the file at all and fills up the row.
    const QString file =
        writeMinimal(QStringLiteral("booleans.xlsx"),
                     "<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"b\"/>"
                     "<c r=\"C1\" t=\"b\"><v>0</v></c></row>"
                     "<row r=\"2\"><c r=\"A2\" t=\"b\"><v></v></c><c r=\"B2\" t=\"b\">"
                     "<v>1</v></c></row>",
                     {}, "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>");
    const SheetTable table = read(file, QStringLiteral("数据"));
    EXPECT_EQ(table.fields,
              (QStringList{QStringLiteral("TRUE"), QStringLiteral("F2"), QStringLiteral("FALSE")}));
    ASSERT_EQ(table.rows.size(), 1);
    EXPECT_EQ(table.rows[0], (QStringList{QString(), QStringLiteral("TRUE"), QString()}));
}

// A round trip through the program's own .xls writer: the column headings come back as the fields.
// The number 1 in the column with format 0.00 reads as 1, not 1.00.
TEST_F(WorkbookReaderTest, XlsWrittenAsBiffEightReadsBack) {
    kvxtest::CellTable source;
    source.columns = {{QStringLiteral("*客户编号"), 0, {}},
                      {QStringLiteral("*客户名称"), 0, {}},
                      {QStringLiteral("折扣"), 0, QStringLiteral("0.00")}};
    source.rows = {
        {Cell::fromText(QStringLiteral("KH001")), Cell::fromText(QStringLiteral("上海某某有限公司")),
         Cell::fromNumber(0.95, QStringLiteral("0.95"))},
        {Cell::fromNumber(2, QStringLiteral("2")), Cell::empty(), Cell::fromNumber(1, QStringLiteral("1"))}};
    const QString file = path(QStringLiteral("looks-like.xlsx")); // the extension does not decide
    ASSERT_EQ(office::writeXls(source, file), QString());
    EXPECT_EQ(office::workbookKindOf(file), WorkbookKind::Xls);
    QStringList names;
    ASSERT_EQ(office::listWorkbookSheets(file, names), QString());
    // The name of the sheet is left to the writer; the test only needs that there is exactly one,
    // and reads it by the name it was listed under.
    ASSERT_EQ(names.size(), 1);
    const SheetTable table = read(file, names.first());
    EXPECT_EQ(table.fields, (QStringList{QStringLiteral("*客户编号"), QStringLiteral("*客户名称"),
                                         QStringLiteral("折扣")}));
    ASSERT_EQ(table.rows.size(), 2);
    EXPECT_EQ(table.rows[0], (QStringList{QStringLiteral("KH001"), QStringLiteral("上海某某有限公司"),
                                          QStringLiteral("0.95")}));
    EXPECT_EQ(table.rows[1], (QStringList{QStringLiteral("2"), QString(), QStringLiteral("1")}));
}

// Checks only that there is some message and that the table stays empty; the wording of the
// reasons is checked in the tests further down.
TEST_F(WorkbookReaderTest, BrokenOversizedAndForeignFilesGiveAMessage) {
    // A deflated part far larger than allowed: the read stops at the limit.
    const QByteArray zeros(4 * 1024 * 1024, '0');
    // The 4 MiB of equal characters deflate to a few kilobytes, so the size of the file gives no
    // warning. Only counting the bytes while unpacking can stop at the 1 MiB limit set below.
    const QString bomb = writeMinimal(QStringLiteral("bomb.xlsx"), "<row r=\"1\"><c t=\"inlineStr\"><is><t>" +
                                                                       zeros + "</t></is></c></row>");
    WorkbookLimits small;
    small.maxPartBytes = 1024 * 1024;
    const QString good = writeMinimal(QStringLiteral("good.xlsx"),
                                      "<row r=\"1\"><c t=\"inlineStr\"><is><t>a</t></is></c></row>");
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile cut(path(QStringLiteral("cut.xlsx")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // A ZIP archive keeps its directory at the end, so the first half alone has lost it.
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    QFile text(path(QStringLiteral("notes.xls")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("单据编号,客户\n");
    text.close();
    QFile fake(path(QStringLiteral("fake.xls")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\x01'));
    fake.close();
    // The file has a single row, which a limit of one row allows; the limit of 100 bytes is what
    // must refuse it.
    WorkbookLimits tiny;
    tiny.maxFileBytes = 100;
    tiny.maxRows = 1;

    struct Case {
        const char* what;
        QString file;
        WorkbookLimits limits;
    };
    const Case cases[] = {{"zip bomb", bomb, small},
                          {"truncated package", cut.fileName(), {}},
                          {"text file named .xls", text.fileName(), {}},
                          {"broken compound file", fake.fileName(), {}},
                          {"file over the size limit", good, tiny},
                          {"missing file", path(QStringLiteral("none.xlsx")), {}}};
    for (const Case& c : cases) {
        SheetTable table;
        EXPECT_NE(office::readWorkbookSheet(c.file, QStringLiteral("数据"), table, c.limits), QString())
            << c.what;
        EXPECT_TRUE(table.fields.isEmpty() && table.rows.isEmpty()) << c.what;
    }
    SheetTable table;
    // A readable workbook asked for a sheet it does not have must give a message too, not an empty
    // table without one.
    EXPECT_NE(office::readWorkbookSheet(good, QStringLiteral("没有"), table), QString());
    WorkbookLimits oneRow;
    oneRow.maxRows = 1;
    // The file has one row element, but it is numbered 2. The row limit therefore goes by the
    // position in the sheet, not by how many rows are stored.
    const QString two = writeMinimal(QStringLiteral("two.xlsx"),
                                     "<row r=\"2\"><c t=\"inlineStr\"><is><t>a</t></is></c></row>");
    EXPECT_NE(office::readWorkbookSheet(two, QStringLiteral("数据"), table, oneRow), QString());
}

// General numbers keep 15 significant digits: 123456789012345 has just 15 and is written out,
// while 1e15 has 16 and takes the exponent form. The exponent has at least two digits, as in
// 1E-06.
TEST(SheetRowsText, NumbersAndDateSerials) {
    struct Case {
        double value;
        const char* general;
    };
    for (const Case& c :
         {Case{0, "0"}, Case{-3, "-3"}, Case{1.25, "1.25"}, Case{123456789012345, "123456789012345"},
          Case{1e15, "1E+15"}, Case{0.000001, "1E-06"}, Case{1.0 / 3, "0.333333333333333"}})
        EXPECT_EQ(office::generalNumberText(c.value), QString::fromLatin1(c.general)) << c.value;
    EXPECT_EQ(office::serialDateText(1, false), QStringLiteral("1900-01-01"));
    // The 1900 system counts a 29 February 1900 that never was as serial 60. 28 February is 59, so
    // 61 must come out as 1 March, not 2 March.
    EXPECT_EQ(office::serialDateText(61, false), QStringLiteral("1900-03-01"));
    // A value below 1 has no day part and reads as a time alone.
    EXPECT_EQ(office::serialDateText(0.5, false), QStringLiteral("12:00:00"));
    // The value is 0.0000001 of a day, about 0.009 seconds, short of midnight. It rounds up into
    // the next day, and a time of midnight is left out of the text.
    EXPECT_EQ(office::serialDateText(45352.9999999, false), QStringLiteral("2024-03-02"));
}

} // namespace

namespace {

// Workbooks saved by a spreadsheet program (kept under tests/office/workbooks/): both formats give the
// same rows, with the date cell as a date and the quoted texts whole.
class SpreadsheetProgramWorkbook : public ::testing::TestWithParam<const char*> {};

// Runs once for each format with the same expected cells, so a difference between the .xls and the
// .xlsx reader shows up as one of the two failing.
TEST_P(SpreadsheetProgramWorkbook, ReadsAsTheSheetShowsIt) {
    const QString file =
        QStringLiteral(KVX_SOURCE_DIR "/tests/office/workbooks/") + QString::fromLatin1(GetParam());
    QStringList names;
    ASSERT_EQ(office::listWorkbookSheets(file, names), QString());
    ASSERT_EQ(names.size(), 1);
    SheetTable table;
    ASSERT_EQ(office::readWorkbookSheet(file, names.first(), table), QString());
    EXPECT_EQ(table.fields,
              (QStringList{QStringLiteral("*产品编号"), QStringLiteral("*产品名称"),
                           QStringLiteral("规格型号"), QStringLiteral("单价1"), QStringLiteral("生产日期")}));
    ASSERT_EQ(table.rows.size(), 4);
    EXPECT_EQ(table.rows[0],
              (QStringList{QStringLiteral("CP001"), QStringLiteral("螺丝 M8"), QStringLiteral("8,长"),
                           QStringLiteral("12.5"), QStringLiteral("2024-03-01")}));
    // Quotation marks and commas inside a text are plain characters; they must come through
    // unescaped and must not split the cell.
    EXPECT_EQ(table.rows[1], (QStringList{QStringLiteral("CP002"), QStringLiteral("说\"明\""), QString(),
                                          QStringLiteral("0.3333"), QString()}));
    EXPECT_EQ(table.rows[2], QStringList(5));
    EXPECT_EQ(table.rows[3],
              (QStringList{QStringLiteral("CP004"), QStringLiteral("垫片"), QStringLiteral("φ10"),
                           QStringLiteral("-2"), QStringLiteral("2024-12-31")}));
}

INSTANTIATE_TEST_SUITE_P(Formats, SpreadsheetProgramWorkbook, ::testing::Values("goods.xlsx", "goods.xls"));

} // namespace

namespace {

// Shared by the parts built below. It has no space around it, so the element name before it has to
// bring its own, as in "<workbook ".
const QByteArray SheetNamespace = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

// The text goes in as it stands, without XML escaping. The entity tests need this, as their "&e;"
// must stay a reference; other callers must pass text without markup characters.
QByteArray inlineCell(const QByteArray& reference, const QByteArray& text) {
    return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// An internal entity of 4,000 characters and 250,000 references to it: a few kilobytes packed, a billion
// characters expanded.
QByteArray entityProlog(const QByteArray& root) {
    // Declares the entity for the document whose root element is given; it has to come first in
    // the part, ahead of that element.
    return "<?xml version=\"1.0\"?><!DOCTYPE " + root + " [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>";
}
// 750,000 bytes of text that repeat three characters, which deflate to very little. Expanded, it
// is 250,000 * 4,000 = 1,000,000,000 characters.
QByteArray entityReferences() {
    QByteArray text;
    for (int i = 0; i < 250000; ++i)
        text += "&e;";
    return text;
}

// Takes over the directory, writePackage and read of its base, and adds packages whose sheet uses
// shared strings and whose parts can be replaced one at a time.
class HostileWorkbookTest : public WorkbookReaderTest {
protected:
    // The parts of a one-sheet workbook with shared strings, each replaceable.
    QList<std::pair<QString, QByteArray>> parts(const QByteArray& sheetData) {
        // The shared strings hold a single entry, so index 0 is the only one a cell may refer to.
        // There is no styles part and no relationship to one.
        return {{QStringLiteral("xl/_rels/workbook.xml.rels"),
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                 "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                 "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                 "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
                {QStringLiteral("xl/workbook.xml"),
                 "<workbook " + SheetNamespace +
                     " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                     "<sheets><sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
                {QStringLiteral("xl/sharedStrings.xml"),
                 "<sst " + SheetNamespace + "><si><t>编号</t></si></sst>"},
                {QStringLiteral("xl/worksheets/sheet1.xml"),
                 "<worksheet " + SheetNamespace + "><sheetData>" + sheetData + "</sheetData></worksheet>"}};
    }
    // Starts from a workbook that reads well, so that the replaced part alone is the cause of a
    // refusal. The part name must match one in parts() exactly; with any other name nothing is
    // replaced and the workbook stays good.
    QString withPart(const QString& name, const QString& part, const QByteArray& content) {
        auto all = parts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
        for (auto& [n, c] : all)
            if (n == part)
                c = content;
        return writePackage(name, all);
    }
};

// Each file is tiny and would take gigabytes if read naively; each is refused with its reason, quickly, and
// leaves the table empty.
TEST_F(HostileWorkbookTest, SmallFilesThatWouldTakeGigabytesAreRefused) {
    // 16 MiB, the figure that the expected messages of the last two cases name.
    WorkbookLimits tight;
    tight.maxMemoryBytes = 16 << 20;
    QByteArray manyCells;
    // 1,000 rows of 300 cells without references, which take consecutive columns. The cells are
    // real ones, unlike the two lone corner cells, so here the memory budget has to refuse them
    // and not the range.
    for (int r = 1; r <= 1000; ++r) {
        manyCells += "<row r=\"" + QByteArray::number(r) + "\">";
        for (int c = 0; c < 300; ++c)
            manyCells += "<c><v>1</v></c>";
        manyCells += "</row>";
    }
    struct Case {
        const char* what;
        QString file;
        const char* reason;
        // Last and with a default, so that cases which leave it out run under the normal limits.
        WorkbookLimits limits = {};
    };
    // The order counts: cases[4] and cases[5] are used again after the loop. XFD is column 24 *
    // 676 + 6 * 26 + 4 = 16,384, so the first file spans 1,048,576 * 16,384, about 17 billion
    // positions, with two cells. The last one unpacks to 20 MiB of blanks against a budget of 16
    // MiB.
    const Case cases[] = {
        {"cells only at XFD1 and A1048576",
         writePackage("corners.xlsx",
                      parts("<row r=\"1\">" + inlineCell("XFD1", "a") + "</row><row r=\"1048576\">" +
                            inlineCell("A1048576", "b") + "</row>")),
         "工作表的范围（1048576行×16384列）"},
        {"one column down to A1048576",
         writePackage("tall.xlsx",
                      parts("<row r=\"1\">" + inlineCell("A1", "a") + "</row><row r=\"1048576\">" +
                            inlineCell("A1048576", "b") + "</row>")),
         "工作表的范围（1048576行×1列）"},
        {"an entity bomb in the sheet",
         withPart("sheet.xlsx", "xl/worksheets/sheet1.xml",
                  entityProlog("worksheet") + "<worksheet " + SheetNamespace + "><sheetData><row r=\"1\">" +
                      inlineCell("A1", entityReferences()) + "</row></sheetData></worksheet>"),
         "DOCTYPE"},
        {"an entity bomb in the shared strings",
         withPart("strings.xlsx", "xl/sharedStrings.xml",
                  entityProlog("sst") + "<sst " + SheetNamespace + "><si><t>" + entityReferences() +
                      "</t></si></sst>"),
         "DOCTYPE"},
        {"an entity bomb in the workbook part",
         withPart("book.xlsx", "xl/workbook.xml",
                  entityProlog("workbook") + "<workbook " + SheetNamespace +
                      "><sheets><sheet name=\"&e;\"/>" + entityReferences() + "</sheets></workbook>"),
         "DOCTYPE"},
        {"300,000 cells under a 16 MB budget", writePackage("cells.xlsx", parts(manyCells)),
         "可读取的上限（16MB）", tight},
        {"a part that unpacks past the budget",
         withPart("packed.xlsx", "xl/sharedStrings.xml",
                  "<sst><si><t>" + QByteArray(20 << 20, ' ') + "</t></si></sst>"),
         "可读取的上限（16MB）", tight},
    };
    for (const Case& c : cases) {
        // Keeps the cases honest: each file must be under 100 KB, so that a limit on the file size
        // cannot be what refuses it.
        EXPECT_LT(QFileInfo(c.file).size(), 100 * 1024) << c.what;
        SheetTable table;
        const QString error = office::readWorkbookSheet(c.file, QStringLiteral("数据"), table, c.limits);
        // The reason has to appear somewhere in the message, so a file refused for a different
        // cause fails the test.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(table.fields.isEmpty() && table.rows.isEmpty()) << c.what;
    }
    // Listing the sheets reads the workbook part: its bomb is refused there already.
    QStringList names;
    EXPECT_TRUE(office::listWorkbookSheets(cases[4].file, names).contains(QStringLiteral("DOCTYPE")));
    EXPECT_TRUE(names.isEmpty());

    // The same many cells read under the default limits.
    const SheetTable table = read(cases[5].file, QStringLiteral("数据"));
    EXPECT_EQ(table.fields.size(), 300);
    // 1,000 rows less the one that became the fields. The tight budget, not the shape of the
    // sheet, was what refused this file above.
    EXPECT_EQ(table.rows.size(), 999);
}

// A sheet whose table is wider or longer than its cells, within the cells its part can pay for, reads whole.
TEST_F(HostileWorkbookTest, SparseSheetsWithinTheirBoundRead) {
    // 30 headings without references, then one cell in each of the rows 2 to 3001, then a last row
    // far below: 5,000 * 30 = 150,000 positions for about 3,000 cells.
    QByteArray data = "<row r=\"1\">";
    for (int c = 0; c < 30; ++c)
        data += "<c t=\"inlineStr\"><is><t>列" + QByteArray::number(c + 1) + "</t></is></c>";
    data += "</row>";
    for (int r = 2; r <= 3001; ++r)
        data += "<row r=\"" + QByteArray::number(r) + "\">" + inlineCell("A" + QByteArray::number(r), "x") +
                "</row>";
    // AD is column 30 and AE column 31. The cell at AE5001 holds only a blank, so it must add
    // neither a 31st field nor a row 5001, although its reference lies outside the row element it
    // stands in.
    data += "<row r=\"5000\">" + inlineCell("AD5000", "end") + inlineCell("AE5001", " ") + "</row>";
    const SheetTable table = read(writePackage("sparse.xlsx", parts(data)), QStringLiteral("数据"));
    ASSERT_EQ(table.fields.size(), 30);
    // Sheet rows 2 to 5000. Index 3000 is row 3002, the first one in the gap, and index 4998 is
    // row 5000.
    ASSERT_EQ(table.rows.size(), 4999);
    EXPECT_EQ(table.rows[0].size(), 30);
    EXPECT_EQ(table.rows[0][0], QStringLiteral("x"));
    EXPECT_EQ(table.rows[3000], QStringList(30));
    EXPECT_EQ(table.rows[4998].last(), QStringLiteral("end"));
}

// SheetRows takes cells in any order; a later cell of the same position wins, trailing rows of blanks go.
TEST(SheetRowsTable, CellsInAnyOrderMakeTheTable) {
    // The budget is a separate object passed in by the caller; it is declared before the rows that
    // charge it and so outlives them.
    office::MemoryBudget budget(1 << 20);
    office::SheetRows rows({}, budget, 0);
    struct Set {
        int row;
        int column;
        const char* text;
    };
    // Rows and columns count from 0, and row 0 gives the fields. At (2,1) "c" replaces "b", and at
    // (0,2) "数量" replaces "x". The blanks at (4,5) extend neither the rows nor the columns, while
    // the empty row 1 stays because row 2 follows it.
    for (const Set& s : {Set{2, 1, "b"}, Set{0, 0, "名称"}, Set{2, 0, "a"}, Set{0, 2, "x"}, Set{2, 1, "c"},
                         Set{1, 0, ""}, Set{4, 5, "  "}, Set{0, 2, "数量"}})
        ASSERT_EQ(rows.set(s.row, s.column, QString::fromUtf8(s.text)), QString());
    SheetTable table;
    ASSERT_EQ(rows.finish(table), QString());
    EXPECT_EQ(table.fields,
              (QStringList{QStringLiteral("名称"), QStringLiteral("F2"), QStringLiteral("数量")}));
    ASSERT_EQ(table.rows.size(), 2);
    EXPECT_EQ(table.rows[0], QStringList(3));
    EXPECT_EQ(table.rows[1], (QStringList{QStringLiteral("a"), QStringLiteral("c"), QString()}));
    // What the cells were charged is still counted after the table has been handed over.
    EXPECT_GT(budget.used(), 0);

    office::MemoryBudget small(1000);
    office::SheetRows capped({}, small, 0);
    QString error;
    // Stops at the first refusal. 100 short texts are more than 1,000 bytes can pay for, so set
    // itself must report the limit while cells come in, before finish is called.
    for (int i = 0; i < 100 && error.isEmpty(); ++i)
        error = capped.set(i, 0, QStringLiteral("text"));
    EXPECT_TRUE(error.contains(QStringLiteral("可读取的上限"))) << error.toStdString();
}

// An .xls is read by a child process; whatever that process does wrong ends in a message, never here.
TEST_F(WorkbookReaderTest, AFailingXlsReaderEndsInAMessage) {
    const QString book = QStringLiteral(KVX_SOURCE_DIR "/tests/office/workbooks/goods.xls");
    // Made with the channel's own write functions, so the records are valid as far as they go;
    // what is lacking is the record that ends them. The inner block ends the stream before the
    // bytes are used.
    QByteArray partial;
    {
        QDataStream out(&partial, QIODevice::WriteOnly);
        office::writeXlsName(out, QStringLiteral("数据"));
        office::writeXlsCell(out, 0, 0, QStringLiteral("编号"));
    }
    QFile records(path(QStringLiteral("records")));
    ASSERT_TRUE(records.open(QIODevice::WriteOnly));
    records.write(partial);
    records.close();
    // The records are binary and hold zero bytes, which a shell string cannot carry, so the script
    // copies them from a file.
    const QByteArray cat = "cat '" + QFile::encodeName(records.fileName()) + "'\n";
    struct Case {
        const char* what;
        QByteArray script;
    };
    // A shell sends the signal to itself through $$. In the gigabyte case the octal \100 is 0x40,
    // so the four length bytes give 0x40000000 = 1,073,741,824 while only three bytes follow; the
    // length must not be believed before the data is there.
    const Case cases[] = {
        {"faults at once", "kill -SEGV $$\n"},
        {"faults after a name and a cell", cat + "kill -SEGV $$\n"},
        {"ends without its end record", cat},
        {"writes what is no record", "printf 'Zgarbage'\n"},
        {"announces a text of a gigabyte", "printf 'N\\100\\000\\000\\000abc'\n"},
        {"is killed for its memory", "kill -KILL $$\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString program = path(QStringLiteral("reader%1").arg(++n));
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + c.script);
        script.close();
        // A newly written file is not executable; without the owner's execute permission the
        // script would not run and its case would test nothing but a failed start.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SheetTable table;
        const QString error = office::readSheetThrough(program, book, QStringLiteral("数据"), table, {});
        EXPECT_TRUE(error.startsWith(QStringLiteral("文件已损坏或不是有效的Excel工作簿")))
            << c.what << ": " << error.toStdString();
        // This matters most for the scripts that send a name and a cell first: what had arrived
        // before the failure must not be left in the table.
        EXPECT_TRUE(table.fields.isEmpty() && table.rows.isEmpty()) << c.what;
    }
}

// A read that is told to stop ends at once, its child killed, however long the child would take.
TEST_F(WorkbookReaderTest, AStoppedReadEndsWithoutWaitingForTheChild) {
    const QString program = path(QStringLiteral("slow-reader"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // With exec the sleep takes the place of the shell in the same process, so killing the child
    // ends it. Without exec the shell could die and leave the sleep running on its own.
    script.write("#!/bin/sh\nexec sleep 300\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString book = QStringLiteral(KVX_SOURCE_DIR "/tests/office/workbooks/goods.xls");
    int asked = 0;
    SheetTable table;
    // Answers no three times and yes on the fourth. The child writes nothing, so the question has
    // to be asked while waiting for output and not only when a record arrives.
    const QString error = office::readSheetThrough(program, book, QStringLiteral("数据"), table, {},
                                                   [&] { return ++asked > 3; });
    EXPECT_EQ(error, QStringLiteral("已停止读取工作簿"));
    // Exactly four: after the first yes it is not asked again.
    EXPECT_EQ(asked, 4);
    EXPECT_TRUE(table.fields.isEmpty() && table.rows.isEmpty());
}

} // namespace

namespace {

// A workbook always holds a sheet: one whose sheets cannot be found is damaged, as the reader says, and is
// not offered as a workbook to choose no sheet from.
TEST_F(HostileWorkbookTest, AWorkbookWithoutAReadableSheetIsDamaged) {
    // The two .xls cases are copies of this good file with only the allocation table overwritten,
    // so the rest of the compound file is unchanged.
    const QString goods = QStringLiteral(KVX_SOURCE_DIR "/tests/office/workbooks/goods.xls");
    const struct {
        const char* what;
        QString file;
    } cases[] = {
        {"an .xls whose allocation table is zeroed",
         kvxtest::WriteXlsWithFatOverwritten(goods, path(QStringLiteral("zeroed.xls")), '\0')},
        {"an .xls whose allocation table is all ones",
         kvxtest::WriteXlsWithFatOverwritten(goods, path(QStringLiteral("ones.xls")), '\xFF')},
        {"an .xlsx with an empty sheet list",
         withPart("nosheets.xlsx", "xl/workbook.xml",
                  "<workbook " + SheetNamespace + "><sheets/></workbook>")},
    };
    for (const auto& c : cases) {
        // An empty path would be refused as well, for the wrong reason, so the damaged copy must
        // exist before its message means anything.
        ASSERT_FALSE(c.file.isEmpty()) << c.what;
        // Starts with an entry in the list to show that a failed listing clears it, instead of
        // leaving the names of an earlier workbook.
        QStringList names{QStringLiteral("left over")};
        const QString error = office::listWorkbookSheets(c.file, names);
        EXPECT_TRUE(error.startsWith(QStringLiteral("文件已损坏或不是有效的Excel工作簿")))
            << c.what << ": " << error.toStdString();
        EXPECT_TRUE(names.isEmpty()) << c.what << ": " << names.join(QLatin1Char('|')).toStdString();
    }
}

} // namespace

namespace {

// What LibreOffice and Gnumeric saved as .xls (tests/import/workbooks) reads as what they saved as .xlsx:
// the same sheets and, in each, the same cells, also where the shared texts go on over many records.
class ProducedWorkbookPair : public ::testing::TestWithParam<const char*> {};

// Neither format has recorded cells here; each is the measure of the other. An error that both
// readers share would go unnoticed, which the tests with written-out cells have to cover.
TEST_P(ProducedWorkbookPair, TheXlsReadsAsTheXlsx) {
    for (const char* producer : {"libreoffice", "gnumeric"}) {
        // Ends in the dot, so that adding xls or xlsx gives the two files of a pair, for example
        // goods-libreoffice.xls and goods-libreoffice.xlsx.
        const QString base = QStringLiteral(KVX_SOURCE_DIR "/tests/import/workbooks/%1-%2.")
                                 .arg(QString::fromLatin1(GetParam()), QString::fromLatin1(producer));
        QStringList xlsNames, xlsxNames;
        ASSERT_EQ(office::listWorkbookSheets(base + "xls", xlsNames), QString()) << producer;
        ASSERT_EQ(office::listWorkbookSheets(base + "xlsx", xlsxNames), QString()) << producer;
        EXPECT_EQ(xlsNames, xlsxNames) << producer;
        ASSERT_EQ(xlsNames.size(), 2) << producer;
        EXPECT_EQ(xlsNames.first(), QStringLiteral("说明"));
        for (const QString& sheet : xlsNames) {
            SheetTable xls, xlsx;
            ASSERT_EQ(office::readWorkbookSheet(base + "xls", sheet, xls), QString()) << producer;
            ASSERT_EQ(office::readWorkbookSheet(base + "xlsx", sheet, xlsx), QString()) << producer;
            // Two empty tables would be equal too; this makes sure that there was something to
            // compare.
            EXPECT_FALSE(xls.rows.isEmpty()) << producer;
            EXPECT_EQ(xls.fields, xlsx.fields) << producer;
            EXPECT_EQ(xls.rows, xlsx.rows) << producer;
        }
    }
}

// Each name stands for four files, an .xls and an .xlsx from either producer, all of which must
// exist under tests/import/workbooks.
INSTANTIATE_TEST_SUITE_P(Sheets, ProducedWorkbookPair,
                         ::testing::Values("goods", "customers", "notes-by-line", "notes-by-item",
                                           "goods-many"));

} // namespace
