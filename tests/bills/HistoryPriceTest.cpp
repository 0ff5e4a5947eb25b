/*
 * Checks the price history window, which lists the earlier prices of one product. The fixture
 * stores six notes of differing dates, customers and states. open() then shows the window for a
 * customer and a product code, settle() waits until its rows are loaded, and listed() reads a
 * column of them. The last test reaches the same window through ShowHistoryPrice from a note
 * editor, where it runs modally.
 */
#include "EditorDriver.h"
#include "bills/AA_ModalAdd1.h"
#include "bills/Clt_HistoryPrice1.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

using namespace kvxtest;

namespace {

class HistoryPriceTest : public EditorFixture {
protected:
    std::unique_ptr<TFrm_Clt_HistoryPrice1> history;
    // The window only gets a pointer to this table. Members are destroyed in reverse order, so the
    // table would go before history; TearDown resets the window first for that reason.
    db::MemTable noteRows;

    void SetUp() override {
        EditorFixture::SetUp();
        exec("insert into aa_company(companyid,tablecode,name,useflag) values(2,'KH0002','李四建材',0)");
        // note, date, customer, state, price of CP0001
        const std::tuple<int, const char*, int, int, double> notes[] = {
            {1, "2025-01-05", 1, 0, 11}, {2, "2025-03-01", 1, 1, 12}, {3, "2025-02-10", 2, 0, 9.5},
            {4, "2025-04-20", 1, 2, 13}, {5, "2025-05-01", 0, 0, 8},  {6, "2025-06-01", 1, 0, 99}};
        // The keys are not in date order, so sorting by key cannot pass for sorting by date.
        // Newest first, customer 1 has 4, 2, 1 and all customers give 5, 4, 2, 3, 1. Note 6 is the
        // newest of all but holds another product, so it must not appear.
        for (const auto& [id, date, customer, state, price] : notes) {
            exec("insert into ss_sale(saleid,billcode,billdate,billstate,companyid,kh_name,op_name) "
                 "values(?,?,?,?,?,?,'管理员')",
                 {id, QStringLiteral("XS%1").arg(id), date, state, customer,
                  QStringLiteral("客户%1").arg(customer)});
            // A row's key is ten times its note's, so XS4, XS2 and XS1 must show 40, 20 and 10.
            exec("insert into ss_saledetail(saledetailid,saleid,tablecode,name,goodsmodal,qty,price,amt) "
                 "values(?,?,?,'螺丝','M1',1,?,?)",
                 {id * 10, id, id == 6 ? "CP0002" : "CP0001", price, price});
        }
        // The doubled quote is SQL's escape; the stored code is CP'7.
        exec("insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,price,amt) "
             "values(61,6,'CP''7','引号件',1,7,7)");
        noteRows.open({{"tablecode", db::FieldType::Text},
                       {"name", db::FieldType::Text},
                       {"goodsmodal", db::FieldType::Text}});
        noteRows.append();
        noteRows.setValue("tablecode", "CP0001");
        noteRows.setValue("name", "螺丝");
        noteRows.setValue("goodsmodal", "M1");
        noteRows.post();
    }
    void TearDown() override {
        history.reset();
        WaitForWorkers();
        EditorFixture::TearDown();
    }
    void open(qint64 customer, const QString& code = "CP0001") {
        history = std::make_unique<TFrm_Clt_HistoryPrice1>();
        history->CustomerId = customer;
        history->DetailTable = &noteRows;
        history->GoodsCode = code;
        history->show();
        settle();
    }
    void settle() {
        // A timeout ends settle() only: the failure is recorded and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return history->Loaded() && RunningWorkerCount() == 0; }, 10000));
        QApplication::processEvents();
    }
    QStringList listed(const char* field) { return column(history->Rows(), field); }
};

TEST_F(HistoryPriceTest, ACustomersEarlierPricesAreListedNewestFirst) {
    open(1);
    EXPECT_FALSE(history->CheckBox1->isChecked());
    EXPECT_EQ(history->LB_Msg->text(), "CP0001 螺丝 M1");
    // XS4 is voided (state 2) and is listed all the same.
    EXPECT_EQ(listed("billcode"), (QStringList{"XS4", "XS2", "XS1"}));
    EXPECT_EQ(listed("price"), (QStringList{"13", "12", "11"}));
    // The row's own key and the note's columns, each once.
    EXPECT_EQ(listed("saledetailid"), (QStringList{"40", "20", "10"}));
    EXPECT_EQ(listed("kh_name").value(0), "客户1");
    EXPECT_EQ(history->cxGDBTV_M->model()->rowCount(), 3);
    EXPECT_EQ(history->windowTitle(), "历史价格");

    history->CheckBox1->setChecked(true);
    settle();
    // XS5, which has no customer, comes in here as well as customer 2's XS3.
    EXPECT_EQ(listed("billcode"), (QStringList{"XS5", "XS4", "XS2", "XS3", "XS1"}));
}

TEST_F(HistoryPriceTest, ANoteWithoutACustomerStartsWithAllCustomersAndUntickedListsNotesWithoutOne) {
    open(0);
    EXPECT_TRUE(history->CheckBox1->isChecked());
    EXPECT_EQ(listed("billcode").size(), 5);
    history->CheckBox1->setChecked(false);
    settle();
    EXPECT_EQ(listed("billcode"), QStringList{"XS5"});
}

TEST_F(HistoryPriceTest, ACodeWithAQuoteIsListed) {
    // No note belongs to customer -1, so the row can only be found with the box ticked. Ticking it
    // explicitly works whichever way the window starts.
    open(-1, "CP'7");
    history->CheckBox1->setChecked(true);
    settle();
    EXPECT_EQ(listed("name"), QStringList{"引号件"});
}

TEST_F(HistoryPriceTest, TheDefaultColumnsShowTheVoidedNote) {
    open(1);
    const ui::GridColumnConfig& config = history->cxGDBTV_M->columnConfig();
    const int state = config.indexOfField("billstate");
    ASSERT_GE(state, 0);
    EXPECT_EQ(config.columns[state].editor, ui::EditorKind::ImageCombo);
    QStringList captions;
    for (const ui::GridColumn& c : config.visibleColumns())
        captions << c.caption;
    EXPECT_TRUE(captions.contains("单价") && captions.contains("开单日期") && captions.contains("客户名称"));
    QAbstractItemModel* model = history->cxGDBTV_M->model();
    // This index counts the model's columns, while state counts config.columns; the two are not
    // interchangeable.
    const int shown = history->cxGDBTV_M->shownColumnOfField("billstate");
    ASSERT_GE(shown, 0);
    EXPECT_EQ(model->index(0, shown).data(Qt::DisplayRole).toInt(), 2); // XS4, voided
}

TEST_F(HistoryPriceTest, TheRowMenuEntryOpensTheWindowForTheCurrentRow) {
    QPointer<TFrm_AA_ModalAdd1> window = new TFrm_AA_ModalAdd1(nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    TFrm_SS_SaleInfo1* frame = window->BillFrame;
    waitReady(frame);
    // No timer is queued yet that would close a modal window, so the test would hang here if one
    // opened.
    ShowHistoryPrice(frame->Note(), frame); // no rows: nothing opens
    frame->Box_Company->setTag(1);
    frame->FDM_Detail1.append();
    frame->FDM_Detail1.setValue("tablecode", "CP0001");
    frame->FDM_Detail1.post();
    QStringList seen;
    // Queued before the blocking call below, this runs inside the modal window's event loop. Its
    // click on the close button is what lets ShowHistoryPrice return.
    QTimer::singleShot(0, [&] {
        auto* modal = qobject_cast<TFrm_Clt_HistoryPrice1*>(QApplication::activeModalWidget());
        ASSERT_TRUE(modal);
        QTest::qWaitFor([&] { return modal->Loaded() && RunningWorkerCount() == 0; }, 10000);
        seen = column(modal->Rows(), "billcode");
        modal->SpBtClose->click();
    });
    ShowHistoryPrice(frame->Note(), frame);
    EXPECT_EQ(seen, (QStringList{"XS4", "XS2", "XS1"}));
    EXPECT_EQ(frame->FDM_Detail1.rowCount(), 1);
    WaitForWorkers();
    // The unsaved row may raise a question while the window goes away, so the answer is queued
    // before the delete.
    messages.queueAnswer(ui::MessageAnswer::Yes);
    delete window.data();
}

} // namespace
