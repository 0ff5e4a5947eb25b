// Workbooks saved by Excel (tests/office/workbooks/ooxml, README there) and workbooks with cells that do not
// read, imported through the wizard's pages as an operator does: the file chosen through the button, the
// sheet and the mapping picked, the pages turned with clicks, and the stored rows read back.
#include "import/ImportFixture.h"
#include "import/WizardMapping.h"

#include "core/MyAnonymousProcedure.h"
#include "import/AA_InputData1.h"
#include "platform/ui/OpenFileDialog.h"
#include "support/MessageRecorder.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace kvxtest;

namespace {

const QString Excel = QStringLiteral(KVX_SOURCE_DIR "/tests/office/workbooks/ooxml/");

class ExcelWorkbookWizard : public ImportFixture {
protected:
    MessageRecorder messages;
    TFrm_AA_InputData1 wizard;

    QComboBox* mappingBox(const QString& caption) { return MappingBox(wizard, caption); }

    // Chooses the workbook through the button's file dialog.
    void choose(const QString& path) {
        const ui::OpenFileHandler previous =
            ui::setOpenFileHandler([&](const ui::OpenFileRequest&) { return path; });
        QTest::mouseClick(wizard.SpeedButton1, Qt::LeftButton);
        WaitForWorkers();
        ui::setOpenFileHandler(previous);
    }

    // The sheet, then the mapping (caption → the name the mapping box offers), then the import; the result
    // lines, successes first.
    QStringList import(int mode, const QString& path, const QString& sheet,
                       const QList<std::pair<QString, QString>>& mapping) {
        wizard.ImportMode = mode;
        wizard.show();
        choose(path);
        EXPECT_EQ(messages.texts(), QStringList());
        wizard.Box_Sheet->setCurrentIndex(wizard.Box_Sheet->findText(sheet));
        EXPECT_EQ(wizard.Box_Sheet->currentText(), sheet);
        QTest::mouseClick(wizard.BitBtn2, Qt::LeftButton);
        WaitForWorkers();
        EXPECT_EQ(wizard.PageControl->currentIndex(), 1) << messages.lastText().toStdString();
        for (const auto& [caption, column] : mapping) {
            QComboBox* box = mappingBox(caption);
            const int item = box ? box->findText(column) : -1;
            EXPECT_GE(item, 0) << caption.toStdString() << " ← " << column.toStdString();
            if (box)
                box->setCurrentIndex(item);
        }
        QTest::mouseClick(wizard.BitBtn2, Qt::LeftButton);
        WaitForWorkers();
        EXPECT_EQ(messages.texts(), QStringList());
        QStringList results;
        for (const QTreeWidget* list : {wizard.ListView3, wizard.ListView2})
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                results << list->topLevelItem(i)->text(0);
        return results;
    }
};

// Dates of a 1904 workbook from Excel 2013 and later are the dates Excel shows, not 1,462 days earlier;
// its three columns of one caption are told apart by their letters.
TEST_F(ExcelWorkbookWizard, ANineteenFourWorkbookGivesTheDatesExcelShows) {
    const QStringList results = import(ImportGoods, Excel + "date1904-excel-mac.xlsx", "Sheet1",
                                       {{"*产品编号", "1"}, {"*产品名称", "1904-01-02（C列）"}});
    EXPECT_EQ(results,
              (QStringList{"导入成功！行(2)", "导入成功！行(3)", "导入成功！行(4)", "导入成功！行(5)"}));
    QStringList offered;
    for (int i = 0; i < mappingBox("*产品名称")->count(); ++i)
        offered << mappingBox("*产品名称")->itemText(i);
    EXPECT_EQ(offered, (QStringList{"", "1", "1904-01-02（B列）", "1904-01-02（C列）", "1904-01-02（D列）"}));
    EXPECT_EQ(rows("select tablecode,name from aa_goods order by goodsid"),
              (QStringList{"11|1904-01-12", "111|1904-04-21", "1111|1907-01-16", "11111|1934-06-03"}));
}

// Workbooks Excel encrypted under its default password import as Excel opens them, in either scheme.
TEST_F(ExcelWorkbookWizard, AWorkbookUnderTheDefaultPasswordImports) {
    for (const char* file : {"standard-default-password.xlsx", "agile-default-password.xlsx"}) {
        exec("delete from aa_goods");
        exec("delete from xt_tablekey where tablename='aa_goods'");
        const QStringList results = import(ImportGoods, Excel + file, QString::fromUtf8("Лист1"),
                                           {{"*产品编号", "F8"}, {"*产品名称", "F2"}});
        ASSERT_FALSE(results.isEmpty()) << file;
        EXPECT_EQ(results.first(), "导入成功！行(2)") << file;
        EXPECT_EQ(results.count("导入失败！行(4)产品名称为空！"), 1) << file;
        EXPECT_EQ(rows("select tablecode,name from aa_goods"), QStringList{"CP0001|abcdefgABCDEFG"}) << file;
        QTest::mouseClick(wizard.BitBtn1, Qt::LeftButton);
        QTest::mouseClick(wizard.BitBtn1, Qt::LeftButton);
    }
}

TEST_F(ExcelWorkbookWizard, AWorkbookWithAnOpeningPasswordIsRefusedSaying) {
    wizard.ImportMode = ImportGoods;
    wizard.show();
    choose(Excel + "agile-password-123q.xlsx");
    EXPECT_EQ(
        messages.texts(),
        QStringList{"您要导入的文件错误，请重新选择！详细信息：文件设置了打开密码，请先取消打开密码再导入"});
    EXPECT_EQ(wizard.Box_Sheet->count(), 0);
    EXPECT_EQ(value("select count(*) from aa_goods"), "0");
}

// A note whose date or number does not read is a failure line that names the cell and its text, and is not
// stored (not under today's date either); the notes around it are, with the dates their cells hold.
TEST_F(ExcelWorkbookWizard, ANoteWhoseDateDoesNotReadIsAFailureNamingTheCell) {
    const QString path =
        WriteWorkbook(folder.file("notes.xlsx"),
                      {{"*明细行数", "开单日期", "*客户名称", "产品名称", "数量", "单价", "产品编号"},
                       {{1, "2009-03-01", "甲", "货", 1, 2, ""},
                        {1, "2009/13/45", "乙", "货", 1, 3, ""},
                        {1, "2009/3/2", "丙", "货", "2箱", 4, ""},
                        {1, "2009.3.3", "丁", "货", 2, 5, ""}},
                       "送货单"});
    const QStringList results = import(ImportNotesByLine, path, "送货单", {});
    EXPECT_EQ(results, (QStringList{"导入成功！第(1)笔送货单！", "导入成功！第(4)笔送货单！",
                                    "导入失败！第(2)笔送货单！开单日期（B3）“2009/13/45”不是日期！",
                                    "导入失败！第(3)笔送货单！数量（E4）“2箱”不是数字！"}));
    EXPECT_EQ(rows("select billdate,kh_name,totalqty,totalamt from ss_sale order by saleid"),
              (QStringList{"2009-03-01|甲|1.0|2.0", "2009-03-03|丁|2.0|10.0"}));
}

// Two columns of one caption can each be mapped: by its caption and its letters.
TEST_F(ExcelWorkbookWizard, ColumnsOfOneCaptionAreMappedApart) {
    const QString path =
        WriteWorkbook(folder.file("prices.xlsx"),
                      {{"*产品编号", "*产品名称", "单价", "单价"}, {{"A1", "甲", 1.5, 2.5}}, "产品"});
    const QStringList results =
        import(ImportGoods, path, "产品", {{"单价1", "单价（D列）"}, {"单价2", "单价（C列）"}});
    EXPECT_EQ(results, QStringList{"导入成功！行(2)"});
    EXPECT_EQ(rows("select tablecode,price,price2 from aa_goods"), QStringList{"A1|2.5|1.5"});
}

} // namespace
