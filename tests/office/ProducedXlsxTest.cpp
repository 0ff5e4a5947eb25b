// Excel 2007+ workbooks of other producers (tests/office/workbooks/ooxml, see its README): each is read cell
// for cell as the independent reader recorded it in expected.json.
#include "platform/office/WorkbookReader.h"
#include "platform/xlsread/CompoundFileReader.h"
#include "platform/xlsread/EncryptedPackage.h"
#include "platform/xlsread/XlsxReader.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using office::SheetTable;

namespace {

const QString Folder = QStringLiteral(KVX_SOURCE_DIR "/tests/office/workbooks/ooxml/");

const QJsonObject& expectedBooks() {
    static const QJsonObject books =
        QJsonDocument::fromJson(kvxtest::FileBytes(Folder + "expected.json")).object();
    return books;
}

// A recorded sheet as the reader gives it: the first row names the fields ("F" + the column number where
// it is empty), trailing empty rows dropped, every row as wide as the widest.
SheetTable expectedTable(const QJsonArray& rows) {
    QList<QStringList> cells;
    qsizetype width = 0;
    for (const QJsonValue& row : rows) {
        QStringList texts;
        for (const QJsonValue& cell : row.toArray())
            texts << cell.toString();
        while (!texts.isEmpty() && texts.last().isEmpty())
            texts.removeLast();
        cells << texts;
    }
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    for (const QStringList& row : cells)
        width = std::max(width, row.size());
    for (QStringList& row : cells)
        while (row.size() < width)
            row << QString();
    SheetTable table;
    if (cells.isEmpty())
        return table;
    table.fields = cells.takeFirst();
    for (qsizetype c = 0; c < table.fields.size(); ++c)
        if (table.fields[c].isEmpty())
            table.fields[c] = QStringLiteral("F%1").arg(c + 1);
    table.rows = cells;
    return table;
}

// The read table cut to the recorded width: a reader may see empty formatted cells further right.
void expectSameCells(const SheetTable& read, const SheetTable& expected, const std::string& where) {
    ASSERT_GE(read.fields.size(), expected.fields.size()) << where;
    EXPECT_EQ(read.fields.mid(0, expected.fields.size()), expected.fields) << where;
    ASSERT_EQ(read.rows.size(), expected.rows.size()) << where;
    for (qsizetype r = 0; r < read.rows.size(); ++r) {
        EXPECT_EQ(read.rows[r].mid(0, expected.fields.size()), expected.rows[r]) << where << " row " << r + 2;
        for (qsizetype c = expected.fields.size(); c < read.rows[r].size(); ++c)
            EXPECT_EQ(read.rows[r][c], QString()) << where << " row " << r + 2 << " column " << c + 1;
    }
}

class ProducedXlsx : public testing::TestWithParam<const char*> {};

TEST_P(ProducedXlsx, ReadsAsTheIndependentReaderDoes) {
    const QString name = QString::fromLatin1(GetParam());
    const QJsonArray sheets = expectedBooks().value(name).toArray();
    ASSERT_FALSE(sheets.isEmpty()) << "no recorded sheets of " << GetParam();
    QStringList names;
    ASSERT_EQ(office::listWorkbookSheets(Folder + name, names), QString());
    QStringList recorded;
    for (const QJsonValue& sheet : sheets)
        recorded << sheet.toObject().value("sheet").toString();
    EXPECT_EQ(names, recorded);
    for (const QJsonValue& sheet : sheets) {
        const QString title = sheet.toObject().value("sheet").toString();
        SheetTable table;
        ASSERT_EQ(office::readWorkbookSheet(Folder + name, title, table), QString()) << title.toStdString();
        expectSameCells(table, expectedTable(sheet.toObject().value("rows").toArray()),
                        (name + " / " + title).toStdString());
    }
}

// Each shows one way a reader went wrong: dates 1,462 days early (an extension's second workbookPr), a
// package encrypted under Excel's default password in either scheme, Strict namespaces, ISO date cells,
// a workbook part outside xl/, "\" in part names, chart and macro sheets offered as tables.
INSTANTIATE_TEST_SUITE_P(Fixtures, ProducedXlsx,
                         testing::Values("date1904-excel-mac.xlsx", "standard-default-password.xlsx",
                                         "agile-default-password.xlsx", "strict-excel.xlsx",
                                         "iso-date-cells.xlsx", "workbook-at-package-root.xlsx",
                                         "windows-separators.xlsx", "chart-and-hidden-sheets.xlsx",
                                         "macro-sheet.xlsm"));

// A small table whose sheet goes on to a cell at Q6000 (6,000 rows by 17 columns, a few thousand bytes) is
// read as openpyxl reads it, not refused as a range far larger than its cells.
TEST(ProducedXlsxRange, ASmallTableReachingRowSixThousandReads) {
    const QString path = Folder + "closedxml-table-to-row-6000.xlsx";
    SheetTable table;
    ASSERT_EQ(office::readWorkbookSheet(path, QStringLiteral("Contacts"), table), QString());
    ASSERT_EQ(table.fields.size(), 17);
    EXPECT_EQ(table.fields.first(), QStringLiteral("F1"));
    ASSERT_EQ(table.rows.size(), 5999);
    EXPECT_EQ(table.rows[0].mid(0, 6),
              (QStringList{QString(), QStringLiteral("FName"), QStringLiteral("LName"),
                           QStringLiteral("Outcast"), QStringLiteral("DOB"), QStringLiteral("Income")}));
    EXPECT_EQ(table.rows[1].mid(0, 6),
              (QStringList{QString(), QStringLiteral("John"), QStringLiteral("Galt"), QStringLiteral("TRUE"),
                           QStringLiteral("1919-01-21"), QStringLiteral("2000")}));
    EXPECT_EQ(table.rows[4], QStringList(17));
    EXPECT_EQ(table.rows.last().last(), QStringLiteral("dummy value"));
}

TEST(EncryptedXlsx, AFileThatNeedsARealPasswordIsRefusedSaying) {
    const QString path = Folder + "agile-password-123q.xlsx";
    QStringList names;
    EXPECT_EQ(office::listWorkbookSheets(path, names),
              QStringLiteral("文件设置了打开密码，请先取消打开密码再导入"));
    EXPECT_TRUE(names.isEmpty());
    SheetTable table;
    EXPECT_EQ(office::readWorkbookSheet(path, QStringLiteral("Лист1"), table),
              QStringLiteral("文件设置了打开密码，请先取消打开密码再导入"));
}

// Whether a password opens the file is told by its EncryptionInfo alone: with its package stream gone (its
// directory entry renamed), a file of a real password is refused for its password, one of Excel's default
// password as damaged.
TEST(EncryptedXlsx, ThePasswordIsToldWithoutThePackage) {
    QTemporaryDir dir;
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"agile-password-123q.xlsx", "文件设置了打开密码，请先取消打开密码再导入"},
        {"standard-default-password.xlsx", "文件已损坏或不是有效的Excel工作簿（加密数据不完整）"},
    };
    for (const auto& c : cases) {
        QByteArray bytes = kvxtest::FileBytes(Folder + c.file);
        const QByteArray name =
            QByteArray::fromRawData(reinterpret_cast<const char*>(u"EncryptedPackage"), 32);
        const qsizetype at = bytes.indexOf(name);
        ASSERT_GT(at, 0) << c.file;
        bytes[at + 30] = 'f';
        const QString renamed = dir.filePath(QString::fromLatin1(c.file));
        QFile out(renamed);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        out.close();
        QStringList names;
        EXPECT_EQ(office::listWorkbookSheets(renamed, names), QString::fromUtf8(c.reason)) << c.file;
    }
}

// The producer's own Agile file under its own password gives what the independent reader read: the
// decryption is the producer's, not only the fixture's re-keyed copy.
TEST(EncryptedXlsx, AgileAndStandardDecryptUnderTheirPasswordsOnly) {
    struct Case {
        const char* file;
        const char* password;
        xlsread::PackageDecryption result;
    };
    const Case cases[] = {
        {"agile-password-123q.xlsx", "123q", xlsread::PackageDecryption::Decrypted},
        {"agile-password-123q.xlsx", "VelvetSweatshop", xlsread::PackageDecryption::WrongPassword},
        {"standard-default-password.xlsx", "VelvetSweatshop", xlsread::PackageDecryption::Decrypted},
        {"standard-default-password.xlsx", "123q", xlsread::PackageDecryption::WrongPassword},
    };
    for (const Case& c : cases) {
        const QByteArray file = kvxtest::FileBytes(Folder + c.file);
        QByteArray info, encrypted, package;
        ASSERT_EQ(xlsread::readCompoundStream(file, "EncryptionInfo", info), xlsread::CompoundRead::Read);
        ASSERT_EQ(xlsread::readCompoundStream(file, "EncryptedPackage", encrypted),
                  xlsread::CompoundRead::Read);
        ASSERT_EQ(xlsread::decryptOfficePackage(info, encrypted, QString::fromLatin1(c.password), package),
                  c.result)
            << c.file << " " << c.password;
        if (c.result != xlsread::PackageDecryption::Decrypted) {
            EXPECT_TRUE(package.isEmpty());
            continue;
        }
        const QJsonObject sheet = expectedBooks().value(c.file).toArray().first().toObject();
        SheetTable table;
        ASSERT_EQ(xlsread::readXlsxPackageSheet(package, sheet.value("sheet").toString(), table, {}),
                  QString());
        expectSameCells(table, expectedTable(sheet.value("rows").toArray()), c.file);
    }
}

// Cut or altered encryption data is damage, named as such, never a crash or a read of what is not there.
TEST(EncryptedXlsx, DamagedEncryptionIsRefusedAsDamaged) {
    const QByteArray file = kvxtest::FileBytes(Folder + "agile-default-password.xlsx");
    QByteArray info, encrypted, package;
    ASSERT_EQ(xlsread::readCompoundStream(file, "EncryptionInfo", info), xlsread::CompoundRead::Read);
    ASSERT_EQ(xlsread::readCompoundStream(file, "EncryptedPackage", encrypted), xlsread::CompoundRead::Read);
    QByteArray longer = encrypted;
    qToLittleEndian<quint64>(quint64(encrypted.size()) * 2, longer.data());
    QByteArray spun = info;
    spun.replace("spinCount=\"100000\"", "spinCount=\"4000000000\"");
    struct Case {
        const char* what;
        QByteArray info;
        QByteArray encrypted;
        xlsread::PackageDecryption result;
    };
    const Case cases[] = {
        {"no info", QByteArray(), encrypted, xlsread::PackageDecryption::Damaged},
        {"info cut short", info.left(400), encrypted, xlsread::PackageDecryption::Damaged},
        {"a package longer than its stream", info, longer, xlsread::PackageDecryption::Damaged},
        {"a package cut off", info, encrypted.left(5), xlsread::PackageDecryption::Damaged},
        {"a spin count that would hang", spun, encrypted, xlsread::PackageDecryption::Unsupported},
        // Two million elements nested: refused before the XML reader sees them.
        {"a description nested 2 M deep", info.left(8) + QByteArray("<a>").repeated(2'000'000), encrypted,
         xlsread::PackageDecryption::Damaged},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xlsread::decryptOfficePackage(c.info, c.encrypted, "VelvetSweatshop", package), c.result)
            << c.what;
        EXPECT_TRUE(package.isEmpty()) << c.what;
    }
}

} // namespace
