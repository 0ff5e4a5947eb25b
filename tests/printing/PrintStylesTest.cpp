#include "PrintFixture.h"

#include "platform/db/MemTable.h"
#include "printing/PrintStyles.h"

#include <QDir>
#include <QFile>

namespace {

class PrintStylesTest : public PrintFixture {
protected:
    QStringList names(PrintStyleList list) {
        db::MemTable t;
        LoadPrintStyleList(t, list);
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r)
            out << t.value(r, t.fieldIndex("stylename")).toString();
        return out;
    }
    void addStyle(int id, const QString& name, int flag, int curno, int defaultStyle) {
        connection->execute(
            "insert into pr_printcfg(printcfgid,stylename,DefaultName,MydefineName,remark,PrintFile,"
            "curno,flag,defaultstyle) values(?,?,'','','',?,?,?,?)",
            {id, name, QStringLiteral("ss_x%1.fr3").arg(id), curno, flag, defaultStyle});
    }
};

TEST_F(PrintStylesTest, eachListHoldsItsKindsWithDefaultStylesFirstByRunningNumber) {
    addStyle(10, "乙", 0, 3, 1);
    addStyle(11, "丙", 0, 2, 0);
    addStyle(12, "丁", 2, 2, 0);
    addStyle(13, "戊", 1, 0, 0);
    EXPECT_EQ(names(PrintStyleList::NoteEditor),
              QStringList({"标准送货单", "乙", "标准送货标签", "丙", "丁"}));
    EXPECT_EQ(names(PrintStyleList::ExportPictures), QStringList({"标准送货单", "乙", "丙"}));
    EXPECT_EQ(names(PrintStyleList::StatementPrint), QStringList({"标准对账单", "戊"}));
    db::MemTable all;
    LoadPrintStylesOfKind(all, 0);
    EXPECT_EQ(all.rowCount(), 3);
    EXPECT_TRUE(all.hasField("DefaultName"));
}

TEST_F(PrintStylesTest, aTemplateNameMustStayInsidePrintAndIsFoundWithoutRegardToCase) {
    QFile::link(folder.file("TP_datacfg9.1.mdb"), folder.file("Print/outside.fr3"));
    const struct {
        const char* name;
        const char* found; // file name in Print/, or null
    } cases[] = {
        {"ss_sale1.fr3", "ss_sale1.fr3"},  {"SS_SALE1.FR3", "ss_sale1.fr3"},
        {"../TP_datacfg9.1.mdb", nullptr}, {"..", nullptr},
        {"/etc/passwd", nullptr},          {"sub\\ss_sale1.fr3", nullptr},
        {"C:ss_sale1.fr3", nullptr},       {"", nullptr},
        {"missing.fr3", nullptr},          {"outside.fr3", nullptr},
    };
    for (const auto& c : cases) {
        QString error;
        const QString path = PrintTemplatePath(QString::fromUtf8(c.name), &error);
        if (c.found) {
            EXPECT_EQ(path, folder.file(QStringLiteral("Print/") + c.found)) << c.name;
            EXPECT_EQ(error, "") << c.name;
        } else {
            EXPECT_EQ(path, "") << c.name;
            EXPECT_FALSE(error.isEmpty()) << c.name;
        }
    }
}

TEST_F(PrintStylesTest, readingAStyleTakesItsRowAndAMissingOneIsNotFound) {
    PrintStyle style;
    ASSERT_EQ(ReadPrintStyle(LabelStyle, style), "");
    EXPECT_TRUE(style.found);
    EXPECT_EQ(style.printFile, "ss_barcode1.fr3");
    EXPECT_EQ(style.mydefineName, "送货标签");
    EXPECT_EQ(style.flag, 2);
    ASSERT_EQ(ReadPrintStyle(77, style), "");
    EXPECT_FALSE(style.found);
}

} // namespace
