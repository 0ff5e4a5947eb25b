#include "core/MyAnonymousProcedure.h"
#include "import/AA_InputData1.h"
#include "import/ImportFixture.h"
#include "import/WizardMapping.h"
#include "support/MessageRecorder.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace kvxtest;

namespace {

// The workbooks LibreOffice and Gnumeric saved from the sheets of tests/import/workbooks (README.md there):
// a notes sheet first, then the data with a heading merged over two columns, texts that read like numbers,
// cells that hold an empty text, dates and texts shared by several cells.
struct ProducedKind {
    const char* file;
    int mode;
    const char* sheet;
    QList<std::pair<QString, QString>> mapping; // set by hand, caption → column
    QStringList results;
    QString query;
    QStringList stored;
};

const QString LongCustomer =
    QStringLiteral("上海浦东新区某某五金机电设备有限公司第三分公司（张江高科技园区碧波路690号仓库）");

const ProducedKind Kinds[] = {
    {"goods",
     ImportGoods,
     "产品资料",
     {},
     {"导入成功！行(2)", "导入成功！行(3)", "导入成功！行(4)"},
     "select tablecode,name,goodsmodal,unit_name,price,costprice,barcode,remark from aa_goods order by "
     "goodsid",
     {"00123|不锈钢六角螺栓 GB/T 5783 A2-70|M8×30|个|1.25|0.8|6901234567890|常用",
      "WJ1854|水龙头|普通x16|个|12.5|8.0||", "WJ0141|水龙头|B型|只|15.0|0.0||含税价"}},
    {"customers",
     ImportCustomers,
     "客户资料",
     {},
     {"导入成功！行(2)", "导入成功！行(3)"},
     "select tablecode,name,phone,linkman,adr,zip,disc,remark from aa_company order by companyid",
     {"KH0101|" + LongCustomer + "|021-58881234|王先生|上海市浦东新区张江高科技园区碧波路690号|201203|0.95|",
      "KH0102|杭州某某建材贸易有限公司|13800001111||浙江省杭州市西湖区||0.9|月结"}},
    {"notes-by-line",
     ImportNotesByLine,
     "送货单",
     {},
     {"导入成功！第(1)笔送货单！", "导入成功！第(2)笔送货单！"},
     "select b.billcode,b.billdate,b.kh_name,b.linkman,a.goodsid,a.tablecode,a.name,a.goodsmodal,a.unit_name,"
     "a.qty,a.price,a.disc,a.producdate,a.d_remark from ss_saledetail a join ss_sale b on a.saleid=b.saleid "
     "order by a.saledetailid",
     // Each line is bound to the product with its own code; the product not there yet takes the next number.
     {"SH-0301-01|2025-03-01|" + LongCustomer +
          "|王先生|2|WJ1854|水龙头|普通x16|个|10.0|12.5|1.0|2025-02-15|含税",
      "SH-0301-01|2025-03-01|" + LongCustomer +
          "|王先生|3|CP0001|不锈钢六角螺栓|M8×30|个|100.0|0.85|0.9|<null>|",
      "SH-0302-01|2025-03-02|杭州某某建材贸易有限公司||1|WJ0141|水龙头|B型|只|2.0|15.0|1.0|<null>|"}},
    {"notes-by-item",
     ImportNotesByItem,
     "费用单",
     {{"*项目1", "运费"}, {"项目2", "装卸费"}},
     {"导入成功！第(1)笔送货单！", "导入成功！第(2)笔送货单！"},
     "select b.billcode,b.billdate,b.kh_name,a.name,a.qty,a.price,a.amt,a.d_remark from ss_saledetail a "
     "join ss_sale b on a.saleid=b.saleid order by a.saledetailid",
     // Amounts in whole yuan, the folder's setting; the item of 0 makes no row.
     {"FY-01|2025-04-01|" + LongCustomer + "|运费|1.0|50.0|50.0|四月运费",
      "FY-02|2025-04-02|杭州某某建材贸易有限公司|装卸费|1.0|12.5|13.0|"}},
};

class ProducedWorkbook : public ImportFixture,
                         public ::testing::WithParamInterface<std::tuple<int, const char*>> {
protected:
    MessageRecorder messages;
    TFrm_AA_InputData1 wizard;

    QComboBox* mappingBox(const QString& caption) { return MappingBox(wizard, caption); }
};

// Every workbook imports through the wizard's pages with every field as the sheet shows it, and none is
// said to be damaged.
TEST_P(ProducedWorkbook, ImportsThroughTheWizardWithEveryFieldRight) {
    const ProducedKind& kind = Kinds[std::get<0>(GetParam())];
    const QString file =
        QStringLiteral(KVX_SOURCE_DIR "/tests/import/workbooks/%1-%2")
            .arg(QString::fromLatin1(kind.file), QString::fromLatin1(std::get<1>(GetParam())));
    // Two products share the bare name of the notes' lines; each line has its own code.
    if (kind.mode == ImportNotesByLine) {
        exec("insert into aa_goods(goodsid,tablecode,name,goodsmodal,costprice) values"
             "(1,'WJ0141','水龙头','B型',6),(2,'WJ1854','水龙头','普通x16',7)");
        exec("insert into xt_tablekey(tablename,maxkey) values('aa_goods',2)");
    }

    wizard.ImportMode = kind.mode == ImportNotesByItem ? ImportNotesByLine : kind.mode;
    wizard.show();
    if (kind.mode == ImportNotesByItem)
        wizard.Box_InputFlag->setCurrentIndex(1);
    wizard.OpenWorkbook(file);
    WaitForWorkers();
    EXPECT_EQ(messages.texts(), QStringList());
    ASSERT_EQ(wizard.Box_Sheet->count(), 2);
    EXPECT_EQ(wizard.Box_Sheet->itemText(0), "说明");
    wizard.Box_Sheet->setCurrentIndex(wizard.Box_Sheet->findText(QString::fromUtf8(kind.sheet)));
    QTest::mouseClick(wizard.BitBtn2, Qt::LeftButton);
    WaitForWorkers();
    ASSERT_EQ(wizard.PageControl->currentIndex(), 1) << messages.lastText().toStdString();
    for (const auto& [caption, column] : kind.mapping)
        mappingBox(caption)->setCurrentText(column);
    QTest::mouseClick(wizard.BitBtn2, Qt::LeftButton);
    WaitForWorkers();
    EXPECT_EQ(messages.texts(), QStringList());
    QStringList results;
    for (const QTreeWidget* list : {wizard.ListView3, wizard.ListView2})
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            results << list->topLevelItem(i)->text(0);
    EXPECT_EQ(results, kind.results);
    EXPECT_EQ(rows(kind.query), kind.stored);
}

INSTANTIATE_TEST_SUITE_P(Producers, ProducedWorkbook,
                         ::testing::Combine(::testing::Range(0, int(std::size(Kinds))),
                                            ::testing::Values("libreoffice.xls", "libreoffice.xlsx",
                                                              "gnumeric.xls", "gnumeric.xlsx")));

} // namespace
