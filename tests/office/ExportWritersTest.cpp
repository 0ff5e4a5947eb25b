#include "platform/office/CommaTextWriter.h"
#include "platform/office/ExportFormat.h"
#include "platform/office/HtmlWriter.h"
#include "platform/office/XlsWriter.h"
#include "platform/office/XlsxWriter.h"
#include "platform/office/XmlSpreadsheetWriter.h"
#include "support/CellTable.h"
#include "support/QtPrinters.h"
#include "support/SheetReaders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>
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
    QList<ReadSheet> (*read)(const QString&, QString*);
    bool keepsFormats;
    friend void PrintTo(const SpreadsheetCase& c, std::ostream* out) { *out << c.name; }
};

class SpreadsheetExport : public ::testing::TestWithParam<SpreadsheetCase> {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_P(SpreadsheetExport, readsBackTheSameCellsWithNumbersAsNumbers) {
    const CellTable table = sampleTable();
    const QString file = path(QStringLiteral("导出.out"));
    ASSERT_EQ(office::writeCells(GetParam().format, table, file), QString());

    QString error;
    const QList<ReadSheet> sheets = GetParam().read(file, &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    const ReadSheet& sheet = sheets[0];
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
    ASSERT_EQ(sheets[0].rows.size(), 1);
    EXPECT_EQ(sheets[0].at(0, 1).text, QStringLiteral("客户名称"));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SpreadsheetExport,
    ::testing::Values(SpreadsheetCase{"xlsx", ExportFormat::Xlsx, kvxtest::readXlsx, true},
                      SpreadsheetCase{"xls", ExportFormat::Xls, kvxtest::readXls, false},
                      SpreadsheetCase{"xml", ExportFormat::Xml, kvxtest::readXmlSpreadsheet, true}),
    [](const auto& info) { return std::string(info.param.name); });

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CommaTextExport, writesShownTextsSeparatedByCommasAndQuotesOnlyWhereNeeded) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.txt"));
    ASSERT_EQ(office::writeCommaText(sampleTable(), file), QString());
    EXPECT_EQ(readBytes(file), QStringLiteral("\uFEFF单据编号,客户名称,数量,金额,已审核\r\n"
                                              "SH-0001,上海某某有限公司,\"1,234.50\",-0.125,True\r\n"
                                              "\"SH-0002, \"\"B\"\"\",,0.00,1000000000.000,False\r\n")
                                   .toUtf8());
}

TEST(HtmlExport, isATableOfTheShownTexts) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.html"));
    ASSERT_EQ(office::writeHtml(sampleTable(), file), QString());
    QTextDocument document;
    document.setHtml(QString::fromUtf8(readBytes(file)));
    QTextTable* table = nullptr;
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable*>(frame);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), 3);
    ASSERT_EQ(table->columns(), 5);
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
        for (int c = 0; c < 8; ++c)
            row.append(Cell::fromNumber(r * 10 + c, {}));
        table.rows.append(row);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.xls"));
    ASSERT_EQ(office::writeXls(table, file), QString());
    ASSERT_GT(QFileInfo(file).size(), 109LL * 128 * 512);

    QString error;
    const QList<ReadSheet> sheets = kvxtest::readXls(file, &error);
    ASSERT_EQ(sheets.size(), 2) << error.toStdString();
    ASSERT_EQ(sheets[0].rows.size(), 65536);
    ASSERT_EQ(sheets[1].rows.size(), 70000 - 65535 + 1);
    EXPECT_EQ(sheets[1].name, QStringLiteral("Sheet2"));
    EXPECT_EQ(sheets[1].at(0, 7).text, QStringLiteral("列7"));
    EXPECT_EQ(sheets[0].at(65535, 3).number, 65534 * 10 + 3);
    EXPECT_EQ(sheets[1].at(1, 0).number, 65535 * 10);
    EXPECT_EQ(sheets[1].at(70000 - 65535, 7).number, 69999 * 10 + 7);
}

// Thousands of distinct texts and one longer than a record fill the string table past one record.
TEST(XlsExport, keepsTextsThatRunIntoContinuationRecords) {
    CellTable table;
    table.columns = {{QStringLiteral("名称"), 0, {}}};
    const QString longText = QString(QStringLiteral("很长的备注")).repeated(1000);
    for (int r = 0; r < 3000; ++r)
        table.rows.append(
            {Cell::fromText(r % 2 ? QStringLiteral("产品%1").arg(r) : QStringLiteral("item %1").arg(r))});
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
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_P(UnwritableExport, overAFolderLeavesItAndNoTemporaryFileBehind) {
    QTemporaryDir dir;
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
        old.write(QByteArray(200000, 'x'));
    }
    ASSERT_EQ(office::writeCells(GetParam().format, sampleTable(), file), QString());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_FALSE(written.readAll().contains(QByteArray(100, 'x')));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, UnwritableExport,
                         ::testing::Values(FailureCase{"xlsx", ExportFormat::Xlsx},
                                           FailureCase{"xls", ExportFormat::Xls},
                                           FailureCase{"txt", ExportFormat::Text},
                                           FailureCase{"html", ExportFormat::Html},
                                           FailureCase{"xml", ExportFormat::Xml}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
