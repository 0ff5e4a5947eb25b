/*
 * Drives the customer list window against a test database: paging, filters, searches, deletion,
 * batch updates, export, and adding or editing through the editor. A case normally seeds its rows
 * and calls open(), which shows the window and waits for the first load; it then works the
 * controls and compares FDM_Master1, the table behind the grid, with the database. Modal dialogs
 * run inside the click that opens them, so their steps are queued with WhenModal, and message
 * answers with queueAnswer, before that click. Many changes are checked in both places because the
 * loaded rows are expected to change without a reload.
 */
#include "masterdata/AA_CompanyList.h"

#include "MasterDataFixture.h"
#include "masterdata/AA_CompanyEdit1.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ImageComboDelegate.h"
#include "platform/ui/PopupEdit.h"
#include "platform/ui/SaveFileDialog.h"
#include "shell/AA_PatchEdit1.h"
#include "shell/Clt_ShowBillInfo.h"
#include "shell/Clt_TreeList.h"
#include "support/SheetReaders.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using kvxtest::WhenModal;

class CompanyList : public kvxtest::MasterDataTest {
protected:
    std::unique_ptr<TFrm_AA_CompanyList> list;

    void open() {
        list = std::make_unique<TFrm_AA_CompanyList>();
        // The unique_ptr owns the window. If closing deleted it as well, the pointer would be left
        // dangling and the window freed twice.
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        settle();
    }
    // Gives the codes in the order of the loaded rows, so a comparison checks the sorting and the
    // page as well as which customers are there. No rows give an empty list.
    QStringList codes() const {
        QStringList out;
        for (int r = 0; r < list->FDM_Master1.rowCount(); ++r)
            out << list->FDM_Master1.value(r, list->FDM_Master1.fieldIndex("tablecode")).toString();
        return out;
    }
    // The order is total records, number of pages, current page.
    QStringList status() const {
        return {list->Pager->StatusRecords->text(), list->Pager->StatusPages->text(),
                list->Pager->StatusPage->text()};
    }
    // The order is first, prior, next, last, all; the expected values in the tests are written in
    // the same order.
    PagerButtons buttons() const {
        return {list->Pager->SpBtFirst->isEnabled(), list->Pager->SpBtPrior->isEnabled(),
                list->Pager->SpBtNext->isEnabled(), list->Pager->SpBtLast->isEnabled(),
                list->Pager->SpBtAll->isEnabled()};
    }
    // Calls the search button's handler directly and waits for the load. With an empty text it
    // serves as a plain reload under the current category and state.
    void search(int item, const QString& text) {
        list->ComboBox1->setCurrentIndex(item);
        list->Edit1->setText(text);
        list->SpeedButton3Click();
        settle();
    }
    void selectAll() { list->cxGDBTV_M->selectAll(); }
    // Takes grid positions counted from 0, not customer ids: after addMany(3), {0, 2} means
    // customers 1 and 3. The old selection is cleared first, and the Select flag then adds row by
    // row so that earlier rows stay selected.
    void selectRows(const QList<int>& rows) {
        list->cxGDBTV_M->clearSelection();
        for (int r : rows)
            list->cxGDBTV_M->selectionModel()->select(list->cxGDBTV_M->model()->index(r, 0),
                                                      QItemSelectionModel::Select |
                                                          QItemSelectionModel::Rows);
    }
    // Makes customers with ids 1 to n and matching codes and names: 31 gives KH0031 and 客户31. The
    // four-digit padding keeps the order by code the same as the order by id.
    void addMany(int n) {
        for (int i = 1; i <= n; ++i)
            addCustomer(i, QStringLiteral("KH%1").arg(i, 4, 10, QLatin1Char('0')),
                        QStringLiteral("客户%1").arg(i));
    }
};

// A page holds thirty rows, so 31 customers make two pages with a single row on the second. The
// buttons that lead nowhere must be off: back on the first page, forward on the last.
TEST_F(CompanyList, PagesThirtyOneRowsAtThirtyAPage) {
    addMany(31);
    open();
    EXPECT_EQ(list->windowTitle(), "客户目录");
    EXPECT_EQ(list->FDM_Master1.rowCount(), 30);
    EXPECT_EQ(status(), (QStringList{"总记录：31", "总页数：2", "当前页：1"}));
    EXPECT_EQ(buttons(), (PagerButtons{false, false, true, true, true}));
    EXPECT_EQ(list->cxGDBTV_M->shownColumnOfField("tablecode"), 0);
    list->Pager->SpBtNext->click();
    settle();
    EXPECT_EQ(codes(), QStringList{"KH0031"});
    EXPECT_EQ(status(), (QStringList{"总记录：31", "总页数：2", "当前页：2"}));
    EXPECT_EQ(buttons(), (PagerButtons{true, true, false, false, true}));
    list->Pager->SpBtAll->click();
    settle();
    EXPECT_EQ(list->FDM_Master1.rowCount(), 31);
    EXPECT_EQ(status(), (QStringList{"总记录：31", "总页数：1", "当前页：1"}));
    // With every row loaded as one page there is nothing to page to.
    EXPECT_EQ(buttons(), PagerButtons{});
    addCustomer(40, "KH0040", "新来的");
    list->N6->trigger(); // 刷新 repeats the load of every row
    settle();
    EXPECT_EQ(list->FDM_Master1.rowCount(), 32);
    // Leaves the load of all rows for pages of thirty again. Now 32 customers make two pages, so
    // the last one holds the 31st and 32nd.
    list->Pager->go(PageAction::First);
    settle();
    list->Pager->SpBtLast->click();
    settle();
    EXPECT_EQ(codes(), (QStringList{"KH0031", "KH0040"}));
    EXPECT_EQ(buttons(), (PagerButtons{true, true, false, false, true}));
}

// A customer with useflag 1 is stopped. The list opens on those in use; RadioButton3 shows the
// stopped ones and RadioButton1 both.
TEST_F(CompanyList, TheStateButtonsChooseInUseOrStopped) {
    addCustomer(1, "A1", "在用");
    addCustomer(2, "A2", "停了", {{"useflag", 1}});
    open();
    EXPECT_EQ(codes(), QStringList{"A1"});
    list->RadioButton3->click();
    settle();
    EXPECT_EQ(codes(), QStringList{"A2"});
    list->RadioButton1->click();
    settle();
    EXPECT_EQ(codes(), (QStringList{"A1", "A2"}));
    data().execute("delete from aa_company");
    list->RadioButton3->click();
    settle();
    EXPECT_TRUE(codes().isEmpty());
    // An empty result counts no pages, yet the current page still reads 1.
    EXPECT_EQ(status(), (QStringList{"总记录：0", "总页数：0", "当前页：1"}));
    EXPECT_EQ(buttons(), PagerButtons{});
}

// One search: the index in ComboBox1, the typed text, and the codes expected in list order.
struct SearchCase {
    int item;
    const char* text;
    QStringList codes;
};

TEST_F(CompanyList, EachSearchItemSeeksItsColumns) {
    addCustomer(1, "C01", "华东五金", {{"namecode", "HDWJ"}, {"linkman", "张三"}, {"phone", "0571-1"}});
    addCustomer(2, "C02", "O'Neil 商店", {{"adr", "杭州 100% 路"}, {"remark", "老客户"}});
    addCustomer(3, "X01", "华南", {{"linkman", "李四"}, {"phone", "020-2"}, {"adr", "广州"}});
    // Its code contains "01", so the searches for "01" would list it if they dropped the filter on
    // customers in use.
    addCustomer(4, "C011", "停用的", {{"useflag", 1}});
    open();
    // Item 0 looks through the code, name, contact and address, but not the remark; item 2 takes
    // the name and the mnemonic, and "hdwj" shows that case is ignored. The percent sign and
    // underscore work as wildcards: "100_" finds "100%", and "州%路" spans the text between the two
    // characters. A quote or a single backslash must not upset the query.
    const SearchCase cases[] = {{0, "华", {"C01", "X01"}},
                                {0, "01", {"C01", "X01"}},
                                {0, "老客户", {}}, // not in the remark
                                {0, "张三", {"C01"}},
                                {0, "杭州", {"C02"}},
                                {1, "01", {"C01", "X01"}},
                                {1, "华", {}},
                                {2, "hdwj", {"C01"}},
                                {2, "'Neil", {"C02"}},
                                {3, "李", {"X01"}},
                                {4, "0571", {"C01"}},
                                {5, "100%", {"C02"}},
                                {5, "100_", {"C02"}},
                                {5, "州%路", {"C02"}},
                                {6, "老", {"C02"}},
                                {6, "\\", {}},
                                {0, "", {"C01", "C02", "X01"}}};
    for (const SearchCase& c : cases) {
        search(c.item, QString::fromUtf8(c.text));
        EXPECT_EQ(codes(), c.codes) << c.item << " " << c.text;
    }
    // "显示全部" with a text does nothing; choosing it lifts the search
    search(2, "华东");
    // A search for 华南 would have found X01. The result stays C01, which also shows that setting
    // the index in code does not lift the search by itself.
    search(7, "华南");
    EXPECT_EQ(codes(), QStringList{"C01"});
    list->ComboBox1->setCurrentIndex(7);
    // Called by hand to stand for a user's choice of the entry.
    list->ComboBox1Change(7);
    settle();
    EXPECT_EQ(codes(), (QStringList{"C01", "C02", "X01"}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(CompanyList, ACategoryNodeListsItsCustomersAndThoseOfItsSubCategories) {
    addCategory(1, -1, "批发", "01");
    addCategory(2, 1, "五金批发", "0101");
    addCategory(3, -1, "零售", "02");
    addCustomer(1, "A", "甲", {{"companytypeid", 1}});
    addCustomer(2, "B", "乙", {{"companytypeid", 2}});
    addCustomer(3, "C", "丙", {{"companytypeid", 3}});
    // Has no category, so it can be listed under the root only.
    addCustomer(4, "D", "丁");
    open();
    ASSERT_EQ(list->TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* root = list->TreeView1->topLevelItem(0);
    EXPECT_EQ(root->text(0), "全部");
    QTreeWidgetItem* wholesale = root->child(0);
    ASSERT_EQ(wholesale->text(0), "批发");
    list->TreeView1->setCurrentItem(wholesale);
    emit list->TreeView1->itemClicked(wholesale, 0);
    settle();
    // B belongs to category 2, a child of the chosen node, and is listed along with A.
    EXPECT_EQ(codes(), (QStringList{"A", "B"}));
    EXPECT_EQ(list->FDM_Master1.value(1, list->FDM_Master1.fieldIndex("by_companytype")).toString(),
              "五金批发");
    // The current node also limits a search: the empty text would match everybody, but only B is
    // in this category.
    list->TreeView1->setCurrentItem(wholesale->child(0));
    search(0, "");
    EXPECT_EQ(codes(), QStringList{"B"});
    list->TreeView1->setCurrentItem(root);
    emit list->TreeView1->itemClicked(root, 0);
    settle();
    EXPECT_EQ(codes(), (QStringList{"A", "B", "C", "D"}));
}

TEST_F(CompanyList, DeletingSkipsACustomerANoteUsesAndListsIt) {
    addMany(3);
    addNote(1, 2);
    open();
    // The answer must be waiting before the click, since the question is asked during it.
    messages.queueAnswer(ui::MessageAnswer::Yes);
    QString shown;
    WhenModal<TFrm_Clt_ShowBillInfo>([&](TFrm_Clt_ShowBillInfo* d) {
        shown = d->Memo1->toPlainText();
        d->reject();
    });
    selectAll();
    list->SpBtDelete->click();
    settle();
    EXPECT_EQ(messages.texts().value(0), "是否确定删除？");
    // Customers 1 and 3 are deleted although the one between them is refused: a refusal skips its
    // row and does not stop the rest. The report names the refused row by its number in the list.
    EXPECT_EQ(shown, "序号2：该客户已被单据引用，不能删除！\n");
    EXPECT_EQ(codes(), QStringList{"KH0002"});
    EXPECT_EQ(count("1=1"), 1);
    // "No" deletes nothing
    messages.queueAnswer(ui::MessageAnswer::No);
    selectAll();
    list->SpBtDelete->click();
    settle();
    EXPECT_EQ(count("1=1"), 1);
}

TEST_F(CompanyList, AnEmptyListEditsNothingDeletesNothingAndExportsNothing) {
    open();
    // No answer and no dialog step is queued, so both buttons must return without asking or
    // opening anything.
    list->SpBtEdit->click();
    list->SpBtDelete->click();
    EXPECT_TRUE(messages.texts().isEmpty());
    list->N8->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"当前无数据！"});
}

TEST_F(CompanyList, RefusalsNameTheCustomerList) {
    addMany(1);
    CurrentRoleText = "其他权限";
    CurrentRightCodes = "0100502";
    open();
    list->SpBtAdd->click();
    list->SpBtEdit->click();
    list->SpBtDelete->click();
    list->N8->trigger();
    list->N2->trigger();
    // The common start of the refusals; each one then ends with the name of the right that is
    // lacking.
    const QString head =
        "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->员工资料->客户目录中添加【";
    // N2, a batch update, asks for the same right as the edit button, so 修改 appears twice. No
    // dialog steps are queued, so the refusals must come before any dialog.
    EXPECT_EQ(messages.texts(),
              (QStringList{head + "新增】权限！", head + "修改】权限！", head + "删除】权限！",
                           head + "导出】权限！", head + "修改】权限！"}));
}

// "更新客户区域" with the empty entry confirmed clears the area of the ticked customers only.
TEST_F(CompanyList, TheEmptyAreaClearsTheAreaOfTheTickedCustomers) {
    addMany(3);
    data().execute("insert into aa_carea(careaid,name,useflag) values(7,'华东',0)");
    data().execute("update aa_company set carea_name='华东'");
    open();
    selectRows({0, 2});
    WhenModal<TFrm_AA_PatchEdit1>([](TFrm_AA_PatchEdit1* d) {
        // Waits at most 200 rounds for the areas to load, so a list that stays empty ends in a
        // failed check and not in a hang.
        for (int i = 0; i < 200 && (d->BoxGoodsFlag->findText("华东") < 0 || !d->isEnabled()); ++i)
            kvxtest::MasterDataTest::settleOnce();
        EXPECT_EQ(d->BoxGoodsFlag->currentText(), ""); // the empty entry comes first, chosen
        d->BitBtn2->click();
    });
    list->N3->trigger();
    settle();
    // The cleared area is stored as the empty text, not as NULL. Customer 2, between the two
    // selected ones, keeps its own.
    EXPECT_EQ(count("carea_name=''"), 2);
    EXPECT_EQ(count("carea_name='华东'"), 1);
    const int area = list->FDM_Master1.fieldIndex("carea_name");
    EXPECT_EQ(list->FDM_Master1.value(0, area).toString(), "");
    EXPECT_EQ(list->FDM_Master1.value(1, area).toString(), "华东");
    EXPECT_EQ(list->FDM_Master1.value(2, area).toString(), "");
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Runs the price policy, state, area and category updates one after another on the same selection
// of customers 1 and 3. Each must leave that selection in place, as it is not made again, and must
// show its new value in the loaded rows.
TEST_F(CompanyList, TheBatchUpdatesWriteTheSelectedRowsAndShowTheirValues) {
    addCategory(1, -1, "批发", "01");
    addMany(3);
    data().execute("insert into aa_carea(careaid,name,useflag) values(7,'华东',0)");
    open();
    selectRows({0, 2});

    WhenModal<TFrm_AA_PatchEdit1>([](TFrm_AA_PatchEdit1* d) {
        d->BoxGoodsFlag->setCurrentIndex(7); // 客户产品价格
        d->BitBtn2->click();
    });
    list->N4->trigger();
    settle();
    EXPECT_EQ(count("useprice=7"), 2);
    // the policy column shows the policy's name
    const int policy = list->cxGDBTV_M->shownColumnOfField("useprice");
    auto* names = qobject_cast<ui::ImageComboDelegate*>(list->cxGDBTV_M->itemDelegateForColumn(policy));
    ASSERT_NE(names, nullptr);
    // The edit role gives the value behind the cell, here the policy number, which is then looked
    // up in the delegate's entries to get the name a user sees.
    const QVariant shownPolicy = list->cxGDBTV_M->model()->index(0, policy).data(Qt::EditRole);
    const auto item = std::find_if(names->items().begin(), names->items().end(),
                                   [&](const ui::ImageComboItem& i) { return i.value == shownPolicy; });
    ASSERT_NE(item, names->items().end());
    EXPECT_EQ(item->text, "客户产品价格");

    // The dialog is confirmed as it opens, so this also tests which entry is chosen at first.
    WhenModal<TFrm_AA_PatchEdit1>([](TFrm_AA_PatchEdit1* d) { d->BitBtn2->click(); }); // 停用 chosen
    list->N2->trigger();
    settle();
    EXPECT_EQ(count("useflag=1"), 2);
    EXPECT_TRUE(list->FDM_Master1.value(2, list->FDM_Master1.fieldIndex("useflag")).toBool());
    EXPECT_EQ(list->FDM_Master1.rowCount(), 3); // no reload: the rows stay until the next load

    WhenModal<TFrm_AA_PatchEdit1>([](TFrm_AA_PatchEdit1* d) {
        // The list is filled before its wait step ends; the buttons work once the dialog is enabled again.
        for (int i = 0; i < 200 && (d->BoxGoodsFlag->findText("华东") < 0 || !d->isEnabled()); ++i)
            kvxtest::MasterDataTest::settleOnce();
        d->BoxGoodsFlag->setCurrentIndex(d->BoxGoodsFlag->findText("华东"));
        d->BitBtn2->click();
    });
    list->N3->trigger();
    settle();
    EXPECT_EQ(count("carea_name='华东'"), 2);
    EXPECT_EQ(list->FDM_Master1.value(0, list->FDM_Master1.fieldIndex("carea_name")).toString(), "华东");

    // Queues the steps for the next category tree. The name is captured by value because they run
    // later, when this helper has already returned.
    auto pickCategory = [](const QString& name) {
        WhenModal<TFrm_Clt_TreeList>([name](TFrm_Clt_TreeList* d) {
            for (int i = 0; i < 200 && (d->TreeView1->topLevelItemCount() == 0 || !d->isEnabled()); ++i)
                kvxtest::MasterDataTest::settleOnce();
            // The search has to be recursive because the categories are below the root. An unknown
            // name gives a null item and so leaves no node selected.
            const auto found = d->TreeView1->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
            d->TreeView1->setCurrentItem(found.value(0));
            d->SpeedButton1->click();
        });
    };
    pickCategory("批发");
    list->N20->trigger();
    settle();
    EXPECT_EQ(count("companytypeid=1"), 2);
    EXPECT_EQ(list->FDM_Master1.value(2, list->FDM_Master1.fieldIndex("by_companytype")).toString(), "批发");
    // the root takes the category away as the editor does: NULL
    pickCategory("全部");
    list->N20->trigger();
    settle();
    // All three are without a category: 1 and 3 were just cleared, and customer 2 never had one.
    EXPECT_EQ(count("companytypeid is null"), 3);
    EXPECT_EQ(list->FDM_Master1.value(0, list->FDM_Master1.fieldIndex("by_companytype")).toString(), "");
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(scalar("select updateop from aa_company where companyid=3").toString(), "管理员");
}

TEST_F(CompanyList, AFailedBatchRowIsListed) {
    addMany(2);
    open();
    // Deleted behind the open list, which still shows the row, so the batch meets a customer that
    // no longer exists.
    data().execute("delete from aa_company where companyid=1");
    selectAll();
    QString shown;
    WhenModal<TFrm_AA_PatchEdit1>([](TFrm_AA_PatchEdit1* d) { d->BitBtn2->click(); });
    // Both dialogs open during the one click below, first the choice and then the report, so both
    // sets of steps are queued before it.
    WhenModal<TFrm_Clt_ShowBillInfo>([&](TFrm_Clt_ShowBillInfo* d) {
        shown = d->Memo1->toPlainText();
        d->reject();
    });
    list->N2->trigger();
    settle();
    EXPECT_EQ(shown, "序号：1：保存失败！该资料不存在！\n");
    // The failure on the first row did not keep the second from being written.
    EXPECT_EQ(count("useflag=1"), 1);
}

TEST_F(CompanyList, TheExportIsReadBack) {
    addMany(2);
    open();
    QTemporaryDir dir;
    const QString path = dir.filePath("customers.xlsx");
    // Answers the request for a file name with the temporary path, so no real dialog opens.
    const ui::SaveFileHandler previous = ui::setSaveFileHandler([&](const ui::SaveFileRequest&) {
        return ui::SaveFileAnswer{path, 1};
    });
    selectAll();
    list->N8->trigger();
    // The handler refers to the local path, so it must not stay installed after this test.
    ui::setSaveFileHandler(previous);
    const QList<kvxtest::ReadSheet> sheets = kvxtest::readXlsx(path);
    ASSERT_EQ(sheets.size(), 1);
    // A heading row and the two selected customers, so row 2 of the sheet is KH0002.
    ASSERT_EQ(sheets[0].rows.size(), 3);
    EXPECT_EQ(sheets[0].at(0, 0).text, "客户编号");
    EXPECT_EQ(sheets[0].at(2, 0).text, "KH0002");
    EXPECT_EQ(sheets[0].at(2, 1).text, "客户2");
}

TEST_F(CompanyList, AddAndEditMergeTheSavedRowWithoutAReload) {
    addCategory(1, -1, "批发", "01");
    addMany(1);
    open();
    // Selected before the add, because the editor for a new customer takes its category from the
    // current node.
    list->TreeView1->setCurrentItem(list->TreeView1->topLevelItem(0)->child(0));
    WhenModal<TFrm_AA_CompanyEdit1>([](TFrm_AA_CompanyEdit1* e) {
        kvxtest::MasterDataTest::settleOnce();
        EXPECT_EQ(e->Box_Goodstype->text(), "批发"); // the selected category is the preset
        e->Edit1->setText("新客户");
        e->BitBtn2->click();
    });
    list->SpBtAdd->click();
    settle();
    ASSERT_EQ(codes(), (QStringList{"KH0001", "KH0002"}));
    EXPECT_EQ(list->FDM_Master1.value(1, list->FDM_Master1.fieldIndex("by_companytype")).toString(), "批发");

    // The edit button opens the record the table stands on, and the add before may have moved it.
    list->FDM_Master1.first();
    WhenModal<TFrm_AA_CompanyEdit1>([](TFrm_AA_CompanyEdit1* e) {
        kvxtest::MasterDataTest::settleOnce();
        EXPECT_EQ(e->Edit1->text(), "客户1");
        e->Edit4->setText("8888");
        e->BitBtn2->click();
    });
    list->SpBtEdit->click();
    settle();
    // Still two rows: the edit replaced its row in the table and did not append another.
    EXPECT_EQ(list->FDM_Master1.rowCount(), 2);
    EXPECT_EQ(list->FDM_Master1.value(0, list->FDM_Master1.fieldIndex("phone")).toString(), "8888");
}

} // namespace

// Customers added through the editor into an empty list, one deleted, then the list refreshed: the counts
// follow the rows each time.
TEST_F(CompanyList, TheCountsFollowEveryAddDeleteAndRefresh) {
    open();
    ASSERT_EQ(status(), (QStringList{"总记录：0", "总页数：0", "当前页：1"}));
    // Each pass adds one customer through the editor, with the steps queued anew because a handler
    // serves one dialog.
    for (const char* name : {"新客户甲", "新客户乙"}) {
        WhenModal<TFrm_AA_CompanyEdit1>([name](TFrm_AA_CompanyEdit1* e) {
            kvxtest::MasterDataTest::settleOnce();
            e->Edit1->setText(QString::fromUtf8(name));
            e->BitBtn2->click();
        });
        list->SpBtAdd->click();
        settle();
    }
    ASSERT_EQ(list->FDM_Master1.rowCount(), 2);
    EXPECT_EQ(status(), (QStringList{"总记录：2", "总页数：1", "当前页：1"}));
    messages.queueAnswer(ui::MessageAnswer::Yes);
    selectRows({0});
    list->SpBtDelete->click();
    settle();
    ASSERT_EQ(list->FDM_Master1.rowCount(), 1);
    // The total must fall with the deletion itself, before any refresh. The refresh below then
    // counts again from the database and has to arrive at the same figures.
    EXPECT_EQ(status(), (QStringList{"总记录：1", "总页数：1", "当前页：1"}));
    list->N6->trigger();
    settle();
    EXPECT_EQ(status(), (QStringList{"总记录：1", "总页数：1", "当前页：1"}));
}
