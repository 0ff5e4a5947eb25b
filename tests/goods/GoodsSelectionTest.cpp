/*
 * Picks goods in a selection window and puts them on a note that is open in its editor. A test
 * opens the window, ticks rows by index, clicks ToolButton1 and settles before it reads the note's
 * rows. Goods whose code is already on the note have their quantity raised; others become new
 * rows, priced by the editor's priceLevel and customer. The window works on the editor's note, so
 * the editor has to outlive it.
 */
#include "goods/Clt_GoodsSel1.h"

#include "GoodsListFixture.h"
#include "bills/SS_SaleInfo1.h"
#include "core/SystemSettings.h"
#include "goods/GoodsCommands.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"
#include "program/ProgramCommands.h"
#include "shell/Clt_ShowBillInfo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// A new note in its editor for customer 1 and the selection window over it; three goods in use (one with
// an empty code), one stopped, earlier notes and customer prices for the price policies.
class GoodsSelection : public kvxtest::GoodsListFixture {
protected:
    // Declared before the window: members are destroyed in reverse order, so the editor would
    // still go last without the explicit resets.
    std::unique_ptr<TFrm_SS_SaleInfo1> editor;
    std::unique_ptr<TFrm_Clt_GoodsSel1> window;

    void SetUp() override {
        GoodsListFixture::SetUp();
        db::MemTable sysSet;
        db::MemTable regUser;
        LoadSystemSettings(sysSet, regUser);
        // The amounts expected below are plain quantity times price, such as 7 times 4 giving 28.
        taxrate = 0;
        addCustomer(1, "KH01", "甲客户");
        addCustomer(2, "KH02", "乙客户");
        // The six prices all differ, so a policy that reads the wrong column shows up in the
        // result.
        addGoods(1, "CP01", "螺丝",
                 {{"price", 10},
                  {"price2", 20},
                  {"price3", 30},
                  {"price4", 40},
                  {"price5", 50},
                  {"price6", 60},
                  {"unit_name", "盒"},
                  {"weight", 2.5},
                  {"remark", "不抄"}});
        addGoods(2, "CP02", "螺母", {{"price", 1}});
        addGoods(3, "", "无编号", {{"price", 3}});
        addGoods(4, "CP04", "停用的", {{"useflag", 1}});
        addNote(1, 1);
        addNote(2, 2);
        // Goods CP01 was sold to customer 1 at 70 and later to customer 2 at 90, which separates
        // the last price given to anyone (90) from the last one given to customer 1 (70).
        data().execute("insert into ss_saledetail(saledetailid,saleid,tablecode,price) values"
                       "(5,1,'CP01',70),(9,2,'CP01',90)");
        // Two prices for the same goods and customer: policy 7 is expected to take 80, the one
        // with the lower id.
        addPrice(3, 1, 1, 80);
        addPrice(4, 1, 1, 85);
        editor = std::make_unique<TFrm_SS_SaleInfo1>(nullptr);
        editor->resize(1000, 600);
        editor->PrepareBill();
        editor->show();
        waitEditor();
        editor->Box_Company->setText("甲客户");
        // The tag holds the customer id that the price look-ups go by; the policy test changes it
        // alone and leaves the text as it is.
        editor->Box_Company->setTag(1);
    }
    void TearDown() override {
        // Workers are waited for first, so that none is still running when the window and the
        // editor are destroyed.
        WaitForWorkers();
        window.reset();
        editor.reset();
        GoodsListFixture::TearDown();
    }
    void waitEditor() {
        // A failed ASSERT leaves only this helper: after a timeout the test is marked as failed,
        // but the caller goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->IsBusy() && RunningWorkerCount() == 0; }, 10000));
        settle();
    }
    void open() {
        // The new window is built before the assignment destroys an old one, so the tests that
        // open it in a loop reset the pointer at the end of each round.
        window = std::make_unique<TFrm_Clt_GoodsSel1>(editor->Note());
        window->show();
        settle();
    }
    db::MemTable& noteRows() { return editor->FDM_Detail1; }
    QStringList listed() const { return column(window->List->FDM_Master1, "name"); }
    void tick(const QList<int>& rows) {
        ui::GridView* view = window->List->cxGDBTV_M;
        // A load ticks the first row by itself, so the old ticks are dropped first; an empty list
        // therefore leaves nothing ticked.
        view->clearSelection();
        for (int r : rows)
            view->selectionModel()->select(view->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // A row typed on the note: code, quantity and price.
    void typedRow(const QString& code, double qty, double price) {
        noteRows().append();
        noteRows().setValue("tablecode", code);
        noteRows().setValue("name", code.isEmpty() ? "手写" : code);
        noteRows().setValue("qty", qty);
        noteRows().setValue("price", price);
        ASSERT_TRUE(noteRows().post());
    }
};

TEST_F(GoodsSelection, OnlyGoodsInUseAreListedAndSearched) {
    open();
    EXPECT_EQ(window->windowTitle(), "批量选择产品");
    EXPECT_EQ(window->ToolButton4->text(), "    退出    ");
    EXPECT_FALSE(window->ToolButton7->isVisible());
    EXPECT_EQ(listed(), (QStringList{"螺丝", "螺母", "无编号"}));
    // the first row is focused and ticked after a load
    EXPECT_EQ(window->List->cxGDBTV_M->selectedRows(), QList<int>{0});
    window->List->Edit1->setText("盒"); // the unit is not searched
    window->List->SpeedButton3Click();
    settle();
    EXPECT_TRUE(listed().isEmpty());
    window->List->Edit1->setText("CP0");
    window->List->SpeedButton3Click();
    settle();
    // CP04 also matches the search text but is stopped, and the goods without a code has nothing
    // to match.
    EXPECT_EQ(listed(), (QStringList{"螺丝", "螺母"}));
    QStringList menu;
    for (QAction* a : window->List->AutoResfreshPop1->actions())
        if (!a->isSeparator())
            menu << a->text();
    EXPECT_EQ(menu, (QStringList{"刷新", "新增", "修改", "表格列配置"}));
    QStringList tree;
    for (QAction* a : window->List->TreePop1->actions())
        tree << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(tree, (QStringList{"刷新", "-", "展开", "收拢"}));
}

TEST_F(GoodsSelection, NothingTickedAsksForATick) {
    open();
    tick({});
    window->ToolButton1->click();
    EXPECT_EQ(messages.texts(), QStringList{"请先勾选！"});
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(noteRows().isEmpty());
}

TEST_F(GoodsSelection, APresentCodeIsRaisedAndNewGoodsGoBeforeTheCurrentRowInListOrder) {
    typedRow("cp01", 2, 7.5); // typed in another letter case
    typedRow("", 1, 4);       // a row without a code matches no goods
    typedRow("X", 1, 1);
    noteRows().last();
    open();
    window->List->CheckBox1->setChecked(true);
    // The run goes through the ticked goods from the bottom up. 无编号 is put before X and becomes
    // the current row, 螺母 is put before that, and so the new rows end in list order. CP01 comes
    // last and matches "cp01", whose quantity goes from 2 to 3 while its typed price of 7.5 stays.
    tick({0, 1, 2});
    window->ToolButton1->click();
    settle();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(window->isVisible()); // "连续选择" keeps it open
    EXPECT_TRUE(window->List->cxGDBTV_M->selectedRows().isEmpty());
    EXPECT_EQ(column(noteRows(), "name"), (QStringList{"cp01", "手写", "螺母", "无编号", "X"}));
    EXPECT_EQ(column(noteRows(), "qty"), (QStringList{"3", "1", "1", "1", "1"}));
    EXPECT_EQ(column(noteRows(), "price"), (QStringList{"7.5", "4", "1", "3", "1"}));
    // the new rows are computed as typed ones
    EXPECT_EQ(column(noteRows(), "amt").mid(2, 2), (QStringList{"1", "3"}));
    EXPECT_EQ(noteRows().text("name"), "cp01"); // the last one put on the note is current

    // a second run on the same goods raises it again; without "连续选择" the window closes
    window->List->CheckBox1->setChecked(false);
    tick({0});
    window->ToolButton1->click();
    settle();
    EXPECT_EQ(column(noteRows(), "qty").first(), "4");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(GoodsSelection, ANewRowCarriesTheGoodsTextsAndNumbers) {
    open();
    tick({0});
    window->ToolButton1->click();
    settle();
    ASSERT_EQ(noteRows().rowCount(), 1);
    noteRows().first();
    EXPECT_EQ(noteRows().integer("goodsid"), 1);
    EXPECT_EQ(noteRows().text("tablecode"), "CP01");
    EXPECT_EQ(noteRows().text("unit_name"), "盒");
    // The weight arrives under another field name than it has in the goods list, d_weight instead
    // of weight.
    EXPECT_DOUBLE_EQ(noteRows().value("d_weight").toDouble(), 2.5);
    EXPECT_EQ(noteRows().value("barcodecnt").toInt(), 1);
    EXPECT_EQ(noteRows().text("name"), "螺丝");
}

TEST_F(GoodsSelection, TheEditorsRowMenuOpensTheSelection) {
    RegisterProgramCommands();
    QString caption;
    // The window runs modally inside trigger(), which does not return before it closes, so the
    // steps to take in it are set up beforehand.
    kvxtest::WhenModal<TFrm_Clt_GoodsSel1>([&](TFrm_Clt_GoodsSel1* d) {
        // Waits, for a bounded number of rounds, until the list is filled and the window enabled.
        // The load has then ticked the first row, which the click needs.
        for (int i = 0; i < 200 && (d->List->FDM_Master1.isEmpty() || !d->isEnabled()); ++i)
            settleOnce();
        caption = d->windowTitle();
        d->ToolButton1->click();
    });
    editor->DetailPop1->findChild<QAction*>("N11")->trigger();
    settle();
    EXPECT_EQ(caption, "批量选择产品");
    EXPECT_EQ(column(noteRows(), "name"), QStringList{"螺丝"});
}

TEST_F(GoodsSelection, F2WhileAQuantityIsTypedKeepsItOnItsRow) {
    RegisterProgramCommands();
    typedRow("X", 1, 4);
    ui::GridView* grid = editor->cxGDBTV_D1;
    const QModelIndex qty = grid->model()->index(0, grid->shownColumnOfField("qty"));
    const QPoint at = grid->visualRect(qty).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    // The double click opens the cell editor, which then has the focus; the check below makes sure
    // the keys go to a widget inside the grid.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QWidget* cell = QApplication::focusWidget();
    ASSERT_TRUE(cell && grid->viewport()->isAncestorOf(cell));
    // End followed by Shift+Home selects the whole text, so the 7 replaces the old quantity
    // instead of being added to it.
    QTest::keyClick(cell, Qt::Key_End);
    QTest::keyClick(cell, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(cell, "7");
    kvxtest::WhenModal<TFrm_Clt_GoodsSel1>([&](TFrm_Clt_GoodsSel1* d) {
        for (int i = 0; i < 200 && (d->List->FDM_Master1.isEmpty() || !d->isEnabled()); ++i)
            settleOnce();
        QTest::mouseClick(d->ToolButton1, Qt::LeftButton);
    });
    // The 7 is still uncommitted at this point. It must reach X before the new row pushes X from
    // row 0 to row 1, or it would land on the wrong goods.
    QTest::keyClick(cell, Qt::Key_F2);
    settle();
    EXPECT_EQ(column(noteRows(), "name"), (QStringList{"螺丝", "X"}));
    EXPECT_EQ(column(noteRows(), "qty"), (QStringList{"1", "7"}));
    EXPECT_EQ(column(noteRows(), "amt"), (QStringList{"10", "28"}));
}

TEST_F(GoodsSelection, EachNewRowIsPricedByItsOwnGoodsAndTheListEndsOnTheFirstTicked) {
    addPrice(5, 2, 1, 8);
    data().execute("insert into ss_saledetail(saledetailid,saleid,tablecode,price) values(11,2,'CP02',6)");
    const struct {
        int level;
        QStringList prices;
    } cases[] = {{7, {"80", "8"}}, {6, {"90", "6"}}, {8, {"70", ""}}}; // 螺母 was never sold to 甲客户
    for (const auto& c : cases) {
        // first() returns false on an empty table, which ends the loop once the last row is
        // removed.
        while (noteRows().first())
            noteRows().remove();
        editor->Pricing.priceLevel = c.level;
        open();
        tick({0, 1});
        // Moves the list to its last row, so that finding it on row 0 afterwards is the work of
        // the run and not a leftover of the load.
        window->List->FDM_Master1.last();
        window->ToolButton1->click();
        settle();
        EXPECT_EQ(column(noteRows(), "name"), (QStringList{"螺丝", "螺母"})) << c.level;
        EXPECT_EQ(column(noteRows(), "price"), c.prices) << c.level;
        EXPECT_EQ(window->List->FDM_Master1.currentRow(), 0) << c.level;
        EXPECT_EQ(window->List->cxGDBTV_M->currentIndex().row(), 0) << c.level;
        window.reset();
    }
}

TEST_F(GoodsSelection, AFailedPriceLookUpStopsTheRunAndKeepsWhatWasPut) {
    typedRow("CP02", 2, 1); // the bottom goods is raised without a look-up
    editor->Pricing.priceLevel = 7;
    open();
    tick({0, 1});
    // Policy 7 reads this table, so its look-up now fails. CP02, at the bottom, is handled first
    // and goes from 2 to 3; CP01 then needs a price and ends the run.
    data().exec("drop table aa_goodsprice");
    QString shown;
    kvxtest::WhenModal<TFrm_Clt_ShowBillInfo>([&](TFrm_Clt_ShowBillInfo* d) {
        shown = d->Memo1->toPlainText();
        d->reject();
    });
    window->ToolButton1->click();
    settle();
    EXPECT_EQ(shown, "操作失败：查询产品价格失败！");
    EXPECT_EQ(column(noteRows(), "name"), QStringList{"CP02"}) << "the goods whose price failed is not put";
    EXPECT_EQ(column(noteRows(), "qty"), QStringList{"3"});
    // The failed goods must not leave a half-made row open for editing on the note.
    EXPECT_EQ(noteRows().state(), db::TableState::Browse);
    EXPECT_FALSE(window->isVisible()) << "without 连续选择 the window closes after the message";
}

struct PolicyCase {
    int level;
    qint64 customer;
    double price; // a look-up that finds nothing leaves the price empty, which the row computation makes 0
};

TEST_F(GoodsSelection, EachPricePolicyPricesTheNewRow) {
    // Levels 0 to 5 take price to price6, 6 the last sale to anyone, 7 the customer's own price
    // and 8 the last sale to this customer. Customer 2 has no own price, customer 0 has no sales,
    // and levels 9 and -1 match no policy, so these expect 0.
    const PolicyCase cases[] = {{0, 1, 10}, {1, 1, 20}, {2, 1, 30}, {3, 1, 40}, {4, 1, 50},
                                {5, 1, 60}, {6, 1, 90}, {7, 1, 80}, {7, 2, 0},  {8, 1, 70},
                                {8, 2, 90}, {8, 0, 0},  {9, 1, 0},  {-1, 1, 0}};
    for (const PolicyCase& c : cases) {
        while (noteRows().first())
            noteRows().remove();
        editor->Pricing.priceLevel = c.level;
        editor->Box_Company->setTag(c.customer);
        open();
        tick({0});
        window->ToolButton1->click();
        settle();
        ASSERT_EQ(noteRows().rowCount(), 1) << c.level;
        const QVariant price = noteRows().value(0, noteRows().fieldIndex("price"));
        EXPECT_DOUBLE_EQ(price.toDouble(), c.price) << c.level << " " << c.customer;
        window.reset();
    }
}

} // namespace
