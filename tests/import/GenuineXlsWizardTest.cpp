// Genuine .xls workbooks of other producers (tests/office/genuine-xls) through the import wizard.
#include "import/ImportFixture.h"

#include "core/MyAnonymousProcedure.h"
#include "import/AA_InputData1.h"
#include "support/MessageRecorder.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace kvxtest;

namespace {

const QString Genuine = QStringLiteral(KVX_SOURCE_DIR "/tests/office/genuine-xls/");

class GenuineXlsWizard : public ImportFixture {
protected:
    MessageRecorder messages;
    TFrm_AA_InputData1 wizard;

    // Maps the field of the caption to the sheet's column whose name begins with `column`.
    void map(const QString& caption, const QString& column) {
        for (int row = 0; row < wizard.ValueListEditor1->rowCount(); ++row) {
            if (wizard.ValueListEditor1->item(row, 0)->text() != caption)
                continue;
            auto* box = qobject_cast<QComboBox*>(wizard.ValueListEditor1->cellWidget(row, 1));
            ASSERT_NE(box, nullptr);
            for (int i = 0; i < box->count(); ++i) {
                if (box->itemText(i).startsWith(column)) {
                    box->setCurrentIndex(i);
                    return;
                }
            }
            FAIL() << "no column " << column.toStdString();
        }
        FAIL() << "no field " << caption.toStdString();
    }
};

// The totals row of an Apple Numbers export, stored as FORMULA records of Excel 4.0's number, is imported
// with the rows above it.
TEST_F(GenuineXlsWizard, TheTotalsOfANumbersExportAreImported) {
    wizard.ImportMode = ImportGoods;
    wizard.show();
    wizard.OpenWorkbook(Genuine + QStringLiteral("numbers-formula-0406.xls"));
    WaitForWorkers();
    EXPECT_EQ(messages.texts(), QStringList());
    ASSERT_EQ(wizard.Box_Sheet->count(), 1);
    QTest::mouseClick(wizard.BitBtn2, Qt::LeftButton);
    WaitForWorkers();
    ASSERT_EQ(wizard.PageControl->currentIndex(), 1) << messages.lastText().toStdString();
    map(QStringLiteral("*产品编号"), QStringLiteral("Sum of Numbers"));
    map(QStringLiteral("*产品名称"), QStringLiteral("Max of Numbers"));
    QTest::mouseClick(wizard.BitBtn2, Qt::LeftButton);
    WaitForWorkers();
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_EQ(rows("select tablecode,name from aa_goods order by goodsid"),
              (QStringList{"1|1", "2|2", "3|2"}));
}

// A workbook Excel opens without a password offers its sheets; one that needs a password of the user's,
// and one of Excel 4.0, are refused with that reason.
TEST_F(GenuineXlsWizard, OpensWhatExcelOpensWithoutAskingAndNamesWhyNot) {
    wizard.ImportMode = ImportGoods;
    wizard.show();
    wizard.OpenWorkbook(Genuine + QStringLiteral("rc4-default-password.xls"));
    WaitForWorkers();
    EXPECT_EQ(messages.texts(), QStringList());
    ASSERT_EQ(wizard.Box_Sheet->count(), 3);
    EXPECT_EQ(wizard.Box_Sheet->itemText(0), QStringLiteral("Sheet1"));
    const struct {
        const char* file;
        QString reason;
    } refused[] = {
        {"rc4-real-password.xls", QStringLiteral("文件设置了打开密码，请先取消打开密码再导入")},
        {"cryptoapi-real-password.xls", QStringLiteral("文件设置了打开密码，请先取消打开密码再导入")},
        {"biff4.xls", QStringLiteral("这是Excel 2.x–4.0格式的工作簿，请在Excel中另存为.xlsx后再导入")},
    };
    for (const auto& r : refused) {
        wizard.OpenWorkbook(Genuine + QString::fromLatin1(r.file));
        WaitForWorkers();
        EXPECT_EQ(messages.lastText(),
                  QStringLiteral("您要导入的文件错误，请重新选择！详细信息：") + r.reason)
            << r.file;
        EXPECT_EQ(wizard.Box_Sheet->count(), 0) << r.file;
    }
}

} // namespace
