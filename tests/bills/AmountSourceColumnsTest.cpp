// The rows grid of the note editor shows what a row's amount is computed from where the note carries a
// discount or a tax rate (折后单价, 税率, 税额, as the printed note does), under the shipped layout and under
// an industry's, and leaves the stored layout as it is.

#include "NewNoteWindowFixture.h"
#include "bills/AA_ModalEdit1.h"
#include "bills/TradeTemplates.h"

using namespace kvxtest;

namespace {

QStringList shownFields(const ui::GridView* grid) {
    QStringList out;
    for (const ui::GridColumn& c : grid->columnConfig().visibleColumns())
        out << c.field;
    return out;
}

struct StoredCase {
    const char* name;
    const char* trade;  // the industry template whose layout the operator took; nullptr the shipped one
    const char* values; // what the stored row carries
    QStringList shown;
};

const QStringList Head = {"tablecode", "name", "goodsmodal", "unit_name", "qty", "price", "disc"};
const QStringList FoodHead = {"tablecode", "name", "goodsmodal", "d_weight", "qty", "t_weight", "price"};

const StoredCase StoredCases[] = {
    {"plain", nullptr, "disc=1,taxrate=0", Head + QStringList{"amt", "d_remark"}},
    {"discount", nullptr, "disc=0.8,newprice=2,amt=4", Head + QStringList{"newprice", "amt", "d_remark"}},
    {"tax", nullptr, "taxrate=0.13,taxamt=0.65,amt=5.65",
     Head + QStringList{"amt", "taxrate", "taxamt", "d_remark"}},
    {"discount_and_tax", nullptr, "disc=0.8,newprice=2,taxrate=0.13,taxamt=0.52,amt=4.52",
     Head + QStringList{"newprice", "amt", "taxrate", "taxamt", "d_remark"}},
    {"food_plain", "N15", "disc=1,taxrate=0", FoodHead + QStringList{"amt", "d_remark"}},
    {"food_discount_and_tax", "N15", "disc=0.8,newprice=2,taxrate=0.13,taxamt=0.52,amt=4.52",
     FoodHead + QStringList{"newprice", "amt", "taxrate", "taxamt", "d_remark"}},
};

void PrintTo(const StoredCase& c, std::ostream* out) {
    *out << c.name;
}

class StoredNoteColumns : public EditorFixture, public ::testing::WithParamInterface<StoredCase> {
protected:
    std::unique_ptr<TFrm_AA_ModalEdit1> edit;

    void SetUp() override {
        EditorFixture::SetUp();
        CurrentStaffId = 1;
    }
    void TearDown() override {
        WaitForWorkers();
        messages.queueAnswer(ui::MessageAnswer::Yes);
        edit.reset();
        CurrentStaffId = 0;
        EditorFixture::TearDown();
    }
    QString storedLayout() {
        return connection
            .scalar(
                QStringLiteral("select group_concat(s_truecolname||':'||m_showflag||':'||m_colno, ',') from "
                               "(select * from aa_stafflvcfg where staffid=1 order by stafflvcfgid)"))
            .toString();
    }
};

TEST_P(StoredNoteColumns, ShowWhatTheAmountIsComputedFrom) {
    const StoredCase& c = GetParam();
    if (c.trade)
        for (const TradeTemplate& t : TradeTemplates())
            if (QLatin1String(t.action) == QLatin1String(c.trade))
                ASSERT_EQ(ApplyTradeTemplate(t, 1), QString());
    const QString layout = storedLayout();
    storeNote(7, "SH-007");
    exec(QStringLiteral("update ss_saledetail set %1 where saleid=7").arg(QLatin1String(c.values)));
    edit = std::make_unique<TFrm_AA_ModalEdit1>();
    edit->SaleId = 7;
    edit->resize(1100, 650);
    edit->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit.get()));
    ASSERT_TRUE(edit->BillFrame);
    waitReady(edit->BillFrame);
    QApplication::processEvents();
    EXPECT_EQ(shownFields(edit->BillFrame->cxGDBTV_D1), c.shown);
    EXPECT_EQ(storedLayout(), layout);
}

INSTANTIATE_TEST_SUITE_P(Notes, StoredNoteColumns, ::testing::ValuesIn(StoredCases),
                         [](const auto& info) { return std::string(info.param.name); });

using TypedNoteColumns = NewNoteWindowFixture;

// A discount typed into a row brings its discounted price beside it; the typing goes on in the cell after.
TEST_F(TypedNoteColumns, ADiscountTypedIntoARowShowsTheDiscountedPrice) {
    typedRow(frame, "门锁", "10", "2");
    QApplication::processEvents();
    EXPECT_EQ(shownFields(frame->cxGDBTV_D1).indexOf("newprice"), -1);
    typeCells(frame, "disc", {"0.8"});
    QApplication::processEvents();
    // while the next cell's editor is open the columns stay; they come once it is left
    if (QWidget* editor = cellEditor(frame->cxGDBTV_D1)) {
        EXPECT_EQ(shownFields(frame->cxGDBTV_D1).indexOf("newprice"), -1);
        QTest::keyClick(editor, Qt::Key_Escape);
    }
    QApplication::processEvents();
    const QStringList shown = shownFields(frame->cxGDBTV_D1);
    ASSERT_GE(shown.indexOf("newprice"), 0);
    EXPECT_EQ(shown.indexOf("newprice"), shown.indexOf("disc") + 1);
    EXPECT_EQ(column(frame->FDM_Detail1, "newprice").value(0), "1.6");
    EXPECT_EQ(column(frame->FDM_Detail1, "amt").value(0), "16");
    EXPECT_EQ(frame->cxGDBTV_D1->currentIndex().row(), 0);
}

} // namespace
