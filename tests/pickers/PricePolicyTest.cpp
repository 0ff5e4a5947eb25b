/*
 * Checks which price a picked product gets under each policy number, and what else a pick writes
 * into the current row of a note. The fixture fills the database and shows a host window whose
 * customer box already holds customer 1. A test sets the host's Pricing, opens the goods picker
 * from the product-code cell, waits for the list to load and presses Return in the search box. The
 * results are read from the host's detail table, and the last test calls the price lookup
 * directly.
 */
#include "PickerHost.h"

#include "note/GoodsNoteRow.h"

using kvxtest::PickerHost;
using kvxtest::waitForPicker;

namespace {

// One product with six list prices, earlier notes of two customers (one voided) and two customer prices.
class PricePolicyTest : public kvxtest::PickerFixture {
protected:
    std::unique_ptr<PickerHost> host;
    // Taken from the host in SetUp, so it must not be used once TearDown has reset the host.
    TFrm_AA_TwoQuery* picker = nullptr;

    void SetUp() override {
        PickerFixture::SetUp();
        // These are globals, set back to 0 in TearDown so that the next test does not inherit
        // them.
        point_price = 2;
        point_amt = 2;
        addCustomer(1, "KH0001", "张三五金");
        addCustomer(2, "KH0002", "李四建材");
        // Product 1's six prices run from 10 to 60, so a wrong price column shows at once. Its
        // code holds a quote, doubled here for SQL, which the lookups by code have to cope with.
        exec("insert into aa_goods(goodsid,tablecode,name,namecode,goodsmodal,unit_name,price,price2,price3,"
             "price4,price5,price6,costprice,weight,width,height,barcode,suserdef1,fuserdef1,useflag) values"
             "(1,'CP''01','螺丝','LS','M6','个',10,20,30,40,50,60,5,2,3,4,'6901',NULL,1.5,0),"
             "(2,'CP02','螺母','LM','M8','个',1,2,3,4,5,6,0.5,1,0,0,'6902','自定义',0,0)");
        exec("insert into ss_sale(saleid,companyid,billstate) values(1,1,0),(2,2,2)");
        // For product 1, row 9 is the newest of both notes (90) and row 5 the newest of customer 1
        // (70). Row 12 has the highest key but belongs to the other product, so a lookup that
        // ignored the code would give 7.
        exec("insert into ss_saledetail(saledetailid,saleid,tablecode,price) values"
             "(5,1,'CP''01',70),(9,2,'CP''01',90),(12,1,'CP02',7)");
        // Key 4 is inserted before key 3, so the lowest key (80) and the first inserted row (85)
        // give different prices.
        exec("insert into aa_goodsprice(goodspriceid,goodsid,companyid,price) values"
             "(4,1,1,85),(3,1,1,80),(6,1,2,99)");
        host = std::make_unique<PickerHost>(folder.dataFile());
        picker = host->Frm_AA_TwoQuery1;
        host->Box_Company->setText("张三五金");
        host->Box_Company->setTag(1);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override {
        // Background queries end while the picker still exists, and the window goes before the
        // database is taken down.
        WaitForWorkers();
        host.reset();
        point_price = 0;
        point_amt = 0;
        PickerFixture::TearDown();
    }
    // Picks the first product of the goods picker opened in the product-code cell of the current row.
    void pickFirstProduct() {
        // A failed assertion here leaves just this helper, not the calling test.
        ASSERT_NE(host->openCell("tablecode"), nullptr);
        waitForPicker(picker);
        QTest::keyClick(picker->Edit1, Qt::Key_Return);
    }
};

struct PolicyCase {
    const char* name;
    int useprice;
    QVariant price; // null: left empty
};

class EachPolicy : public PricePolicyTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(EachPolicy, pricesThePickedProduct) {
    // With a discount of 0.5 and the quantity 1 that a pick sets, policy 6 gives a price of 90 and
    // an amount of 45: the discount goes into the amount and not into the price.
    host->Pricing = {0.5, GetParam().useprice};
    host->addRow("留着的备注");
    pickFirstProduct();
    const db::MemTable& row = host->FDM_Detail1;
    // The pick fills the row that was already there and posts it, instead of appending another.
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.state(), db::TableState::Browse);
    EXPECT_EQ(row.value("price"), GetParam().price);
    EXPECT_DOUBLE_EQ(row.number("amt"), GetParam().price.toDouble() * 0.5);
    EXPECT_DOUBLE_EQ(row.number("disc"), 0.5);
    EXPECT_EQ(row.integer("goodsid"), 1);
    EXPECT_EQ(row.text("tablecode"), "CP'01");
    EXPECT_EQ(row.text("d_remark"), "留着的备注");
}

// Policies 0 to 5 take a list price, 6 to 8 look one up, and a number outside that range gives 0
// rather than an empty price.
INSTANTIATE_TEST_SUITE_P(, EachPolicy,
                         ::testing::Values(PolicyCase{"listPrice", 0, 10.0}, PolicyCase{"price2", 1, 20.0},
                                           PolicyCase{"price3", 2, 30.0}, PolicyCase{"price4", 3, 40.0},
                                           PolicyCase{"price5", 4, 50.0}, PolicyCase{"price6", 5, 60.0},
                                           PolicyCase{"newestRowOfAnyNoteVoidedOnesToo", 6, 90.0},
                                           PolicyCase{"customerPriceWithTheLowestKey", 7, 80.0},
                                           PolicyCase{"newestRowOfThisCustomersNotes", 8, 70.0},
                                           PolicyCase{"anUnknownPolicyGivesZero", 9, 0},
                                           PolicyCase{"aNegativePolicyGivesZero", -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PricePolicyTest, aPickReplacesTheRowsProductAndGoesOnToTheNextColumn) {
    host->Settings.taxrate = 0.13; // the note's, whatever the settings in force
    taxrate = 0.5;
    host->Pricing = {0.8, 0};
    host->addRow("备注");
    pickFirstProduct();
    // The first pick leaves the grid editing the next column, so that is closed before the table
    // is changed directly.
    host->cxGDBTV_D1->closePopup();
    host->FDM_Detail1.edit();
    // The second pick must set quantity and barcode count back to 1 but leave the batch number as
    // it is.
    host->FDM_Detail1.setValue("qty", 7);
    host->FDM_Detail1.setValue("barcodecnt", 3);
    host->FDM_Detail1.setValue("batchno", "B1");
    host->FDM_Detail1.post();
    host->cxGDBTV_D1->setCurrentIndex(host->cxGDBTV_D1->model()->index(0, 0));
    ASSERT_NE(host->openCell("tablecode"), nullptr);
    waitForPicker(picker);
    // Down moves from CP'01 to CP02, the second product in the list.
    QTest::keyClick(picker->Edit1, Qt::Key_Down);
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    const db::MemTable& row = host->FDM_Detail1;
    EXPECT_EQ(row.text("name"), "螺母");
    EXPECT_DOUBLE_EQ(row.number("qty"), 1);
    EXPECT_EQ(row.integer("barcodecnt"), 1);
    EXPECT_DOUBLE_EQ(row.number("taxrate"), 0.13);
    EXPECT_EQ(row.text("suserdef1"), "自定义");
    EXPECT_DOUBLE_EQ(row.number("d_weight"), 1);
    EXPECT_EQ(row.text("batchno"), "B1");
    EXPECT_EQ(row.text("d_remark"), "备注");
    EXPECT_FALSE(host->PL_TwoQuery->isVisible());
    EXPECT_EQ(host->cxGDBTV_D1->currentIndex().column(), host->cxGDBTV_D1->shownColumnOfField("name"));
    EXPECT_TRUE(kvxtest::editing(host->cxGDBTV_D1));
}

TEST_F(PricePolicyTest, anEmptyGoodsValueEmptiesItsColumn) {
    host->addRow();
    host->FDM_Detail1.edit();
    // Product 1 has NULL in this field, so the old text must go instead of staying beside the new
    // product's data.
    host->FDM_Detail1.setValue("suserdef1", "旧值");
    host->FDM_Detail1.post();
    pickFirstProduct();
    EXPECT_TRUE(host->FDM_Detail1.isNull("suserdef1"));
    EXPECT_DOUBLE_EQ(host->FDM_Detail1.number("fuserdef1"), 1.5);
}

TEST_F(PricePolicyTest, aPickIntoAnEmptyRowsTableAppendsTheFirstRow) {
    // Without a row there is no cell to open, so the picker is started by hand on the table and
    // grid.
    picker->InitPicker(1, &host->FDM_Detail1, host->cxGDBTV_D1, "tablecode", host->PL_TwoQuery,
                       host->Box_Company, nullptr, nullptr, nullptr, nullptr, "aa_goods", "goodsid", "*", {});
    waitForPicker(picker);
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    ASSERT_EQ(host->FDM_Detail1.rowCount(), 1);
    EXPECT_EQ(host->FDM_Detail1.text("name"), "螺丝");
}

TEST_F(PricePolicyTest, aTypedCodeIsKeptOnlyWhenTheSettingAllows) {
    host->addRow();
    ASSERT_NE(host->openCell("tablecode"), nullptr);
    waitForPicker(picker);
    // No product matches this text, so Return finds an empty list and the setting decides what
    // happens to the text.
    picker->Edit1->setText("没有的编号");
    waitForPicker(picker);
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_TRUE(host->FDM_Detail1.text("tablecode").isEmpty());

    autosave_billboxdata = true;
    ASSERT_NE(host->openCell("tablecode"), nullptr);
    waitForPicker(picker);
    picker->Edit1->setText("没有的编号");
    waitForPicker(picker);
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_EQ(host->FDM_Detail1.text("tablecode"), "没有的编号");
    // The kept code has no product behind it, hence key 0.
    EXPECT_EQ(host->FDM_Detail1.integer("goodsid"), 0);
    EXPECT_EQ(host->FDM_Detail1.state(), db::TableState::Browse);
}

TEST_F(PricePolicyTest, aCustomerWithoutAKeyGetsNoLookedUpPrice) {
    db::MemTable goods;
    db::Statement st = connection.prepare("select * from aa_goods where goodsid=1");
    goods.load(st);
    // Key 0 gives an empty price under policies 7 and 8, unlike the 0 of an unknown policy.
    // Customer 2 gets 90 from a voided note, so policy 8 counts those too.
    EXPECT_TRUE(CustomerPolicyPrice(goods, 7, 0).isNull());
    EXPECT_TRUE(CustomerPolicyPrice(goods, 8, 0).isNull());
    EXPECT_EQ(CustomerPolicyPrice(goods, 8, 2), QVariant(90.0));
}

} // namespace
