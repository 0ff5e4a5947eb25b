/*
 * Runs the goods list form against a seeded database: tree menu, search modes, categories,
 * customer prices, deletion, adding, batch updates and refusals. A test writes the rows it needs,
 * then calls open(), which builds and shows the form. Actions go in through the form's widgets,
 * menu items and handlers, and settle() lets the loads they start finish before results are
 * compared. Results are read from the form's memory tables, from the database, or from both where
 * an action has to change the page and the stored rows. Handlers for modal dialogs and answers to
 * questions are set up before the action that raises them.
 */
#include "goods/AA_GoodsList.h"

#include "GoodsListFixture.h"
#include "goods/AA_GoodsEdit1.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"
#include "shell/AA_PatchEdit1.h"
#include "shell/Clt_ShowBillInfo.h"
#include "shell/Clt_TreeList.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace {

using kvxtest::WhenModal;

// Tells each time the widget is shown (true) or hidden (false).
class ShowWatch : public QObject {
public:
    // The watch has no parent, so a test can keep it on the stack; Qt drops the event filter when
    // the watch is destroyed.
    ShowWatch(QWidget* widget, std::function<void(bool)> told) : m_told(std::move(told)) {
        widget->installEventFilter(this);
    }

protected:
    // A filter runs before the widget's own handling of the event, so the callback sees the state
    // the widget has at that moment.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            m_told(event->type() == QEvent::Show);
        // False passes the event on; true would swallow it and the widget would never handle its
        // own show or hide.
        return false;
    }

private:
    std::function<void(bool)> m_told;
};

class GoodsList : public kvxtest::GoodsListFixture {
protected:
    // Null until open() is called, so a test has to seed its rows first and touch the form only
    // afterwards.
    std::unique_ptr<TFrm_AA_GoodsList> list;

    void open() {
        list = std::make_unique<TFrm_AA_GoodsList>();
        // The unique_ptr owns the form. With delete-on-close left on, closing it would free the
        // form and the pointer would free it a second time.
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        settle();
    }
    // The codes in page order, taken from the form's memory table and not from the database, so
    // order and stale rows count in a comparison.
    QStringList codes() const { return column(list->FDM_Master1, "tablecode"); }
    // Picks the mode by its index in ComboBox1 and calls the search button's handler directly. The
    // text stays in Edit1 afterwards.
    void search(int item, const QString& text) {
        list->ComboBox1->setCurrentIndex(item);
        list->Edit1->setText(text);
        list->SpeedButton3Click();
        settle();
    }
    // Replaces the selection with whole rows, numbered from 0. The loop only adds, so the old
    // selection has to be cleared first. The current index does not move, so the focused goods
    // stays as it was.
    void selectRows(const QList<int>& rows) {
        list->cxGDBTV_M->clearSelection();
        for (int r : rows)
            list->cxGDBTV_M->selectionModel()->select(list->cxGDBTV_M->model()->index(r, 0),
                                                      QItemSelectionModel::Select |
                                                          QItemSelectionModel::Rows);
    }
    // Moves the current index, which selectRows() leaves alone, and waits until the prices of the
    // newly focused goods are loaded.
    void focusRow(int row) {
        list->cxGDBTV_M->setCurrentIndex(list->cxGDBTV_M->model()->index(row, 1));
        settle();
    }
};

// A menu as it reads, "-" for a line.
QStringList menuTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

TEST_F(GoodsList, TheTreeMenuHasALineAfterRefresh) {
    open();
    EXPECT_EQ(menuTexts(list->TreePop1), (QStringList{"刷新", "-", "展开", "收拢"}));
}

// One search: the index of the mode in ComboBox1, the text typed and the codes expected, in page
// order.
struct SearchCase {
    int item;
    const char* text;
    QStringList codes;
};

TEST_F(GoodsList, EachSearchModeSeeksItsColumns) {
    addGoods(1, "G01", "不锈钢螺丝",
             {{"namecode", "BXGLS"},
              {"goodsmodal", "M6*20"},
              {"providerno", "YC-77"},
              {"texture_name", "不锈钢"},
              {"parea_name", "温州"},
              {"unit_name", "盒"},
              {"brand_name", "金牛"},
              {"color_name", "银白"},
              {"barcode", "6901234"},
              {"remark", "畅销"}});
    // Quote, percent sign, backslash and underscore all mean something in SQL text or in a LIKE
    // pattern; the cases below check that goods holding them are still found.
    addGoods(2, "G02", "O'Neil 拉手",
             {{"goodsmodal", "100%"},
              {"providerno", "C:\\x"},
              {"texture_name", "锌合金"},
              {"parea_name", "佛山"},
              {"unit_name", "个"},
              {"brand_name", "大象"},
              {"color_name", "黑"},
              {"barcode", "6907777"},
              {"remark", "新品_A"}});
    addGoods(3, "X01", "合页", {{"namecode", "HY"}});
    // Its code contains both "G0" and "01" and its name contains "螺丝", so three of the cases would
    // list it if a search ignored the use flag.
    addGoods(4, "G011", "停用的螺丝", {{"useflag", 1}});
    open();
    EXPECT_EQ(list->windowTitle(), "产品目录");
    ASSERT_EQ(list->ComboBox1->count(), 13);
    EXPECT_EQ(list->ComboBox1->currentText(), "模糊查询");
    const SearchCase cases[] = {{0, "螺丝", {"G01"}}, // the stopped one stays hidden under "正常"
                                {0, "01", {"G01", "X01"}}, {0, "hy", {"X01"}},
                                {0, "温州", {"G01"}},      {0, "新品", {"G02"}},
                                {1, "G0", {"G01", "G02"}}, {1, "螺丝", {}},
                                {2, "'Neil", {"G02"}},     {2, "bxg", {"G01"}},
                                {3, "100%", {"G02"}},      {4, "C:\\", {"G02"}},
                                {4, "YC", {"G01"}},        {5, "锌", {"G02"}},
                                {6, "温州", {"G01"}},      {7, "盒", {"G01"}},
                                {8, "大象", {"G02"}},      {9, "银", {"G01"}},
                                {10, "7777", {"G02"}},     {11, "新品_", {"G02"}},
                                {11, "畅", {"G01"}},       {5, "", {"G01", "G02", "X01"}}};
    // All cases run on the same form, so each also shows that a search replaces the one before:
    // mode 1 with "螺丝" leaves an empty page, yet the next case finds G02.
    for (const SearchCase& c : cases) {
        search(c.item, QString::fromUtf8(c.text));
        EXPECT_EQ(codes(), c.codes) << c.item << " " << c.text;
    }
    // "显示全部" with a text searches nothing; choosing it drops the search
    search(1, "X");
    search(12, "G");
    // X01 is left from the search before. Seeking "G" would have given G01 and G02, and dropping
    // the search would have given all three goods in use.
    EXPECT_EQ(codes(), QStringList{"X01"});
    list->ComboBox1->setCurrentIndex(12);
    // The search above already set index 12, and setting the same index again emits no change
    // signal, so the handler is called by hand.
    list->ComboBox1Change(12);
    settle();
    EXPECT_EQ(codes(), (QStringList{"G01", "G02", "X01"}));
    list->RadioButton1->click();
    settle();
    // G011 comes last although it sorts before G02 as text: the page runs in the order of the
    // goods keys, 1 to 4, not of the codes.
    EXPECT_EQ(codes(), (QStringList{"G01", "G02", "X01", "G011"}));
    list->RadioButton3->click();
    settle();
    EXPECT_EQ(codes(), QStringList{"G011"});
    EXPECT_TRUE(messages.texts().isEmpty());
}

// The level codes nest: "010101" lies under "0101", which lies under "01". Goods B hangs two
// levels below 五金 and must still be listed there; C belongs to another branch, and D has no
// category, so it shows only under the root.
TEST_F(GoodsList, ACategoryListsTheGoodsOfItsSubCategoriesToo) {
    addGoodsCategory(1, -1, "五金", "01");
    addGoodsCategory(2, 1, "螺丝类", "0101");
    addGoodsCategory(3, 2, "自攻螺丝", "010101");
    addGoodsCategory(4, -1, "电器", "02");
    addGoods(1, "A", "甲", {{"goodstypeid", 1}});
    addGoods(2, "B", "乙", {{"goodstypeid", 3}});
    addGoods(3, "C", "丙", {{"goodstypeid", 4}});
    addGoods(4, "D", "丁");
    open();
    QTreeWidgetItem* root = list->TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "全部");
    // Setting the current item does not emit itemClicked, so the signal is sent by hand, after the
    // node has become current as it would with a real click.
    const auto click = [&](QTreeWidgetItem* node) {
        list->TreeView1->setCurrentItem(node);
        emit list->TreeView1->itemClicked(node, 0);
        settle();
    };
    QTreeWidgetItem* hardware = root->child(0);
    ASSERT_EQ(hardware->text(0), "五金");
    click(hardware);
    EXPECT_EQ(codes(), (QStringList{"A", "B"}));
    EXPECT_EQ(column(list->FDM_Master1, "by_goodstype"), (QStringList{"五金", "自攻螺丝"}));
    click(hardware->child(0));
    EXPECT_EQ(codes(), QStringList{"B"});
    // a search after a category keeps the category; a category after a search drops the search
    search(1, "C");
    // Goods C exists but belongs to 电器, while 螺丝类 is still chosen, so the empty page proves that
    // the category was kept.
    EXPECT_TRUE(codes().isEmpty());
    click(root);
    EXPECT_EQ(codes(), (QStringList{"A", "B", "C", "D"}));
}

TEST_F(GoodsList, TheFocusedGoodsShowsItsCustomerPrices) {
    // Customer codes run against the keys: customer 2 has KH01. The expected prices 9 and then 8.5
    // therefore follow the customer codes, not the order in which the prices were added.
    addCustomer(1, "KH02", "乙客户");
    addCustomer(2, "KH01", "甲客户");
    addGoods(1, "G1", "螺丝");
    addGoods(2, "G2", "螺母");
    addPrice(1, 1, 1, 8.5);
    addPrice(2, 1, 2, 9);
    addPrice(3, 2, 1, 1.25);
    open();
    EXPECT_EQ(list->PageControl2->tabText(0), "客户价格");
    EXPECT_EQ(list->FocusedGoodsId, 1);
    EXPECT_EQ(column(list->FDM_Detail1, "by_companyname"), (QStringList{"甲客户", "乙客户"}));
    EXPECT_EQ(column(list->FDM_Detail1, "price"), (QStringList{"9", "8.5"}));
    EXPECT_GE(list->cxGDBTV_D1->shownColumnOfField("by_companyname"), 0);
    focusRow(1);
    EXPECT_EQ(list->FocusedGoodsId, 2);
    EXPECT_EQ(column(list->FDM_Detail1, "price"), QStringList{"1.25"});
    // a search without rows leaves no prices
    search(1, "none");
    EXPECT_TRUE(column(list->FDM_Detail1, "price").isEmpty());
}

TEST_F(GoodsList, PricesLoadOnAWorkerWhileTheIndicatorTurnsAndFollowTheLastFocus) {
    addCustomer(1, "KH01", "甲客户");
    // Prices come out as 1.5, 3 and 4.5, so a price alone tells whose goods it was loaded for.
    for (int g = 1; g <= 3; ++g) {
        addGoods(g, QStringLiteral("G%1").arg(g), QStringLiteral("货%1").arg(g));
        addPrice(g, g, 1, g * 1.5);
    }
    open();
    ASSERT_EQ(column(list->FDM_Detail1, "price"), QStringList{"1.5"});
    EXPECT_FALSE(list->AID_Detail1->isVisible());
    QStringList pricesWhenShown;
    bool turnedUntilHidden = false;
    // Declared after the two variables its callback writes to, so it is destroyed before them. On
    // showing it records the prices still on the page; on hiding, whether the indicator was still
    // turning.
    ShowWatch watch(list->AID_Detail1, [&](bool shown) {
        if (shown)
            pricesWhenShown = column(list->FDM_Detail1, "price");
        else
            turnedUntilHidden = list->AID_Detail1->isAnimating();
    });
    // No settle() follows, on purpose: the focused key has to change at once, while the price
    // table still holds the 1.5 of goods 1.
    QTest::keyClick(list->cxGDBTV_M, Qt::Key_Down);
    EXPECT_EQ(list->FocusedGoodsId, 2);
    EXPECT_EQ(column(list->FDM_Detail1, "price"), QStringList{"1.5"}) << "the UI thread did not load them";
    // The second key press comes before the result for goods 2 has been settled, so two loads
    // compete. The page must end with 4.5 and not with the 3 of goods 2.
    QTest::keyClick(list->cxGDBTV_M, Qt::Key_Down);
    settle();
    EXPECT_EQ(pricesWhenShown, QStringList{"1.5"});
    EXPECT_TRUE(turnedUntilHidden);
    EXPECT_EQ(list->FocusedGoodsId, 3);
    EXPECT_EQ(column(list->FDM_Detail1, "price"), QStringList{"4.5"}) << "the last focus wins";
    EXPECT_FALSE(list->AID_Detail1->isVisible());
}

TEST_F(GoodsList, DeletingTakesTheCustomerPricesAlongAndKeepsTheNotes) {
    addCustomer(1, "KH01", "甲客户");
    addGoods(1, "G1", "螺丝");
    addGoods(2, "G2", "螺母");
    addGoods(3, "G3", "垫片");
    addPrice(1, 1, 1, 8);
    addPrice(2, 2, 1, 9);
    addPrice(3, 3, 1, 1);
    addNote(1, 1);
    // The sale line carries its own copy of the goods name, which is what must survive when goods
    // 2 is deleted.
    data().execute("insert into ss_saledetail(saledetailid,saleid,goodsid,tablecode,name) "
                   "values(1,1,2,'G2','螺母')");
    open();
    selectRows({1, 2});
    // The question comes up during the click, so its answer has to be queued beforehand.
    messages.queueAnswer(ui::MessageAnswer::Yes);
    list->SpBtDelete->click();
    settle();
    EXPECT_EQ(messages.texts(), QStringList{"是否确定删除？"});
    EXPECT_EQ(codes(), QStringList{"G1"});
    EXPECT_EQ(goodsCount("1=1"), 1);
    // Only the price of goods 1 may remain; those of goods 2 and 3 go with their goods.
    EXPECT_EQ(scalar("select group_concat(goodsid) from aa_goodsprice").toString(), "1");
    EXPECT_EQ(scalar("select name from ss_saledetail where saledetailid=1").toString(), "螺母");
    EXPECT_EQ(list->FocusedGoodsId, 1); // the prices follow the focus onto the goods left
    EXPECT_EQ(column(list->FDM_Detail1, "price"), QStringList{"8"});
}

TEST_F(GoodsList, AGoodsAddedInTheEditorIsAppendedWithItsCategory) {
    addGoodsCategory(1, -1, "五金", "01");
    addGoods(1, "G1", "螺丝");
    // addGoods() sets its key by hand, so the stored maximum is brought level with it: 1 is the
    // highest goodsid in the table.
    data().execute("insert or replace into xt_tablekey(tablename,maxkey) values('aa_goods',1)");
    open();
    list->TreeView1->setCurrentItem(list->TreeView1->topLevelItem(0)->child(0));
    // Set up before the click that opens the editor. The wait ends after 200 rounds at most, so a
    // category that never arrives fails the text check instead of hanging the test.
    kvxtest::WhenModal<TFrm_AA_GoodsEdit1>([](TFrm_AA_GoodsEdit1* e) {
        // the preset category shows once the editor's loads have ended
        for (int i = 0; i < 200 && (e->Box_Goodstype->text().isEmpty() || !e->isEnabled()); ++i)
            settleOnce();
        settle();
        EXPECT_EQ(e->Box_Goodstype->text(), "五金");
        e->Edit1->setText("新螺母");
        e->BitBtn2->click();
    });
    list->SpBtAdd->click();
    settle();
    EXPECT_EQ(column(list->FDM_Master1, "name"), (QStringList{"螺丝", "新螺母"}));
    // value(1) gives an empty string when the row is absent, so a missing goods fails the
    // comparison without an out-of-range access.
    EXPECT_EQ(column(list->FDM_Master1, "by_goodstype").value(1), "五金");
    EXPECT_EQ(goodsCount("name='新螺母' and goodstypeid=1"), 1);
}

// One batch update from the menu: the item, what the dialog picks and what the goods then hold.
struct BatchCase {
    // The object name of the menu action, by which findChild() looks it up, not its text. The
    // table supplies the names to choose from; the column is the one in aa_goods that receives the
    // chosen name.
    const char* item;
    const char* table;
    const char* column;
};

TEST_F(GoodsList, EachCodeListBatchUpdateWritesTheNameOfTheTickedGoods) {
    const BatchCase cases[] = {
        {"N4", "aa_texture", "texture_name"},
        {"N3", "aa_parea", "parea_name"},
        {"N9", "aa_unit", "unit_name"},
        {"N23", "aa_brand", "brand_name"},
        {"N14", "aa_color", "color_name"},
        {"N5", "aa_store", "store_name"},
        {"N11", "aa_packingtype", "packingtype_name"},
        {"N12", "aa_approvalno", "approvalno_name"},
    };
    // The doubled quote is SQL escaping; the stored name is O'Brien 值. Each batch update then has
    // to carry a quote through to aa_goods.
    for (const BatchCase& c : cases)
        data().execute(QStringLiteral("insert into %1(name,useflag) values('O''Brien 值',0)").arg(c.table));
    addGoods(1, "G1", "螺丝");
    addGoods(2, "G2", "螺母");
    addGoods(3, "G3", "垫片");
    open();
    QStringList items;
    for (QAction* a : list->BatchMenu->actions())
        if (!a->isSeparator())
            items << a->text();
    // Ten entries: eight are run below, while category and flag, which write a key instead of a
    // name, have a test of their own.
    EXPECT_EQ(items,
              (QStringList{"更新产品类别", "更新产品材质", "更新产品产地", "更新产品单位", "更新产品品牌",
                           "更新产品颜色", "更新存放仓库", "更新包装方式", "更新批准文号", "更新产品标志"}));
    // Made once for all eight updates, so the selection also has to survive each of them.
    selectRows({0, 2});
    for (const BatchCase& c : cases) {
        // findText() gives -1 until the names are loaded, hence the wait before choosing; it is
        // bounded at 200 rounds.
        WhenModal<TFrm_AA_PatchEdit1>([](TFrm_AA_PatchEdit1* d) {
            for (int i = 0; i < 200 && (d->BoxGoodsFlag->findText("O'Brien 值") < 0 || !d->isEnabled()); ++i)
                kvxtest::MasterDataTest::settleOnce();
            d->BoxGoodsFlag->setCurrentIndex(d->BoxGoodsFlag->findText("O'Brien 值"));
            d->BitBtn2->click();
        });
        list->findChild<QAction*>(c.item)->trigger();
        settle();
        const QString where = QStringLiteral("%1='O''Brien 值'").arg(c.column);
        EXPECT_EQ(goodsCount(where), 2) << c.item;
        // Goods 2 lies between the two selected rows, so this catches an update that takes a range
        // instead of the selected rows.
        EXPECT_EQ(goodsCount(where + " and goodsid=2"), 0) << c.item;
        EXPECT_EQ(column(list->FDM_Master1, c.column), (QStringList{"O'Brien 值", "", "O'Brien 值"}))
            << c.item;
    }
    EXPECT_EQ(scalar("select updateop from aa_goods where goodsid=3").toString(), "管理员");
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(GoodsList, TheFlagAndCategoryBatchUpdatesWriteTheirKeys) {
    addGoodsCategory(5, -1, "五金", "01");
    addGoods(1, "G1", "螺丝");
    addGoods(2, "G2", "螺母", {{"goodstypeid", 5}});
    open();
    selectRows({0, 1});
    WhenModal<TFrm_AA_PatchEdit1>([](TFrm_AA_PatchEdit1* d) { d->BitBtn2->click(); }); // 停用 chosen
    list->N21->trigger();
    settle();
    // Goods 1 and 2 started with flag 0; confirming the dialog's preset choice alone sets both to
    // 1.
    EXPECT_EQ(goodsCount("useflag=1"), 2);
    EXPECT_EQ(list->FDM_Master1.rowCount(), 2); // they stay on the page until the next load
    EXPECT_TRUE(list->FDM_Master1.value(1, list->FDM_Master1.fieldIndex("useflag")).toBool());

    // Call it before triggering the menu item. The handler runs after this lambda has returned, so
    // it holds its own copy of the name.
    auto pickCategory = [](const QString& name) {
        WhenModal<TFrm_Clt_TreeList>([name](TFrm_Clt_TreeList* d) {
            for (int i = 0; i < 200 && (d->TreeView1->topLevelItemCount() == 0 || !d->isEnabled()); ++i)
                kvxtest::MasterDataTest::settleOnce();
            EXPECT_EQ(d->windowTitle(), "产品分类");
            const auto found = d->TreeView1->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
            // value(0) gives a null item when no node matches, which leaves the tree without a
            // current item.
            d->TreeView1->setCurrentItem(found.value(0));
            d->SpeedButton1->click();
        });
    };
    selectRows({0});
    pickCategory("五金");
    list->N20->trigger();
    settle();
    // Goods 2 had category 5 from the start; goods 1, the only row selected, makes it two.
    EXPECT_EQ(goodsCount("goodstypeid=5"), 2);
    EXPECT_EQ(column(list->FDM_Master1, "by_goodstype"), (QStringList{"五金", "五金"}));
    selectRows({1});
    pickCategory("全部"); // the root takes the category away
    list->N20->trigger();
    settle();
    // toInt() gives 0 for a null as well, so the check holds whether the key is cleared to 0 or to
    // null.
    EXPECT_EQ(scalar("select goodstypeid from aa_goods where goodsid=2").toInt(), 0);
    EXPECT_EQ(column(list->FDM_Master1, "by_goodstype"), (QStringList{"五金", ""}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(GoodsList, AGoodsGoneMeanwhileIsListedByItsRowNumber) {
    addGoods(1, "G1", "螺丝");
    addGoods(2, "G2", "螺母");
    open();
    // Deleted behind the form's back: the page still shows goods 2 and lets it be selected, but
    // the update finds no such row.
    data().execute("delete from aa_goods where goodsid=2");
    list->cxGDBTV_M->selectAll();
    QString shown;
    WhenModal<TFrm_AA_PatchEdit1>([](TFrm_AA_PatchEdit1* d) { d->BitBtn2->click(); });
    // Two dialogs follow from one trigger, first the choice and then the report of failures, so
    // both handlers are set up before it. The report's text is copied out before the dialog
    // closes.
    WhenModal<TFrm_Clt_ShowBillInfo>([&](TFrm_Clt_ShowBillInfo* d) {
        shown = d->Memo1->toPlainText();
        d->reject();
    });
    list->N21->trigger();
    settle();
    // The 2 is the row's place on the page counted from 1.
    EXPECT_EQ(shown, "序号：2：保存失败！该资料不存在！\n");
    // Goods 1 is still updated; the failure of one goods does not hold back the other.
    EXPECT_EQ(goodsCount("useflag=1"), 1);
}

TEST_F(GoodsList, RefusalsNameTheGoodsList) {
    addGoods(1, "G1", "螺丝");
    // The fixture's operator is an administrator, so the role and its rights are replaced before
    // the form opens.
    CurrentRoleText = "其他权限";
    CurrentRightCodes = "0100802";
    open();
    // No modal handler is set up for these six actions: each has to be refused before it opens an
    // editor, dialog or question.
    list->SpBtAdd->click();
    list->SpBtEdit->click();
    list->SpBtDelete->click();
    list->N8->trigger();
    list->N21->trigger();
    list->N20->trigger();
    const QString head =
        "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->员工资料->产品目录中添加【";
    // Messages come in the order of the calls. Both batch updates, N21 and N20, ask for the same
    // right as editing does.
    EXPECT_EQ(messages.texts(),
              (QStringList{head + "新增】权限！", head + "修改】权限！", head + "删除】权限！",
                           head + "导出】权限！", head + "修改】权限！", head + "修改】权限！"}));
    EXPECT_EQ(goodsCount("1=1"), 1);
}

} // namespace
