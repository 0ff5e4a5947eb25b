/*
 * Drives the picker panel through a host window: opening, searching, moving by keys, picking,
 * clearing, cancelling and adding. The list loads in the background, so a test changes the search
 * text or opens the panel and then waits before it reads the list. A pick goes into the text and
 * tag of a box, its linked edits and the host's Pricing, or into a table row when the picker was
 * opened for a grid cell. Tests also change global settings, rights and the registered editors in
 * AppHooks.
 */
#include "PickerHost.h"

#include "core/Rights.h"
#include "shell/ProgramHooks.h"

#include <QToolButton>

using kvxtest::listed;
using kvxtest::PickerHost;
using kvxtest::waitForPicker;

namespace {

class TwoQueryTest : public kvxtest::PickerFixture {
protected:
    std::unique_ptr<PickerHost> host;
    TFrm_AA_TwoQuery* picker = nullptr;

    void SetUp() override {
        PickerFixture::SetUp();
        // The trailing arguments are discount, price level and stop flag. Customers 3 to 6 carry a
        // quote, a percent sign, plain digits and a backslash for the search cases. Customer 7 is
        // stopped and shares the initials ZS with customer 1, so a search that let it through
        // would find two rows.
        addCustomer(1, "KH0001", "张三五金", 0.9, 3);
        addCustomer(2, "KH0002", "李四建材", 1, 0);
        addCustomer(3, "KH0003", "O'Brien's 商行");
        addCustomer(4, "KH0004", "100%纯棉");
        addCustomer(5, "KH0005", "1005号仓");
        addCustomer(6, "KH0006", "C:\\目录店");
        addCustomer(7, "KH0007", "张三停业", 1, 0, 1);
        host = std::make_unique<PickerHost>(folder.dataFile());
        picker = host->Frm_AA_TwoQuery1;
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override {
        WaitForWorkers();
        host.reset();
        // The editors that tests register capture their local variables by reference, so they must
        // not stay registered for the next test.
        AppHooks = {};
        PickerFixture::TearDown();
    }
    void openCustomers() {
        // Dropping the box down makes the host start the picker with the customer table.
        host->Box_Company->dropDown();
        waitForPicker(picker);
    }
    void search(const QString& text) {
        // Setting the text starts a new load just as typing does.
        picker->Edit1->setText(text);
        waitForPicker(picker);
    }
};

TEST_F(TwoQueryTest, opensOnTheBoxWithTheActiveCustomersInKeyOrder) {
    openCustomers();
    EXPECT_TRUE(host->PL_TwoQuery->isVisible());
    EXPECT_EQ(host->PL_TwoQuery->width(), 600);
    EXPECT_EQ(listed(picker, "tablecode"),
              (QStringList{"KH0001", "KH0002", "KH0003", "KH0004", "KH0005", "KH0006"}));
    EXPECT_EQ(picker->cxGDBTV_Q->model()->headerData(1, Qt::Horizontal).toString(), "客户名称");
    // The first row is current in the table and selected in the view, while the focus stays in the
    // search box so that typing can start at once.
    EXPECT_EQ(picker->FDM_Pop.currentRow(), 0);
    EXPECT_EQ(picker->cxGDBTV_Q->selectionModel()->selectedRows().value(0).row(), 0);
    EXPECT_TRUE(picker->Edit1->hasFocus());
}

struct SearchCase {
    const char* name;
    QString text;
    QStringList found;
};

class CustomerSearch : public TwoQueryTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(CustomerSearch, findsWhatTheTextSays) {
    openCustomers();
    search(GetParam().text);
    EXPECT_EQ(listed(picker), GetParam().found);
    // The search text may not change the table: the seven customers, the stopped one included, are
    // still there.
    EXPECT_EQ(connection.scalar("select count(*) from aa_company").toInt(), 7);
}

// Percent and underscore keep their LIKE meaning: "100%" finds 1005号仓 as well, and in "100_" the
// last character stands for either "%" or "5". Quotes and backslashes count as plain text. The
// address 地址6 is one that addCustomer derives from the key.
INSTANTIATE_TEST_SUITE_P(
    , CustomerSearch,
    ::testing::Values(SearchCase{"byCode", "kh0002", {"李四建材"}},
                      SearchCase{"byName", "五金", {"张三五金"}},
                      SearchCase{"byInitialsInLowerCase", "zs", {"张三五金"}},
                      SearchCase{"byContactPhoneOrAddress", "地址6", {"C:\\目录店"}},
                      SearchCase{"aQuoteIsPartOfTheText", "O'Brien's", {"O'Brien's 商行"}},
                      SearchCase{"aPercentSignMatchesAnyText", "100%", {"100%纯棉", "1005号仓"}},
                      SearchCase{"anUnderscoreMatchesOneCharacter", "100_", {"100%纯棉", "1005号仓"}},
                      SearchCase{"aBackslashIsPartOfTheText", "C:\\", {"C:\\目录店"}},
                      SearchCase{"sqlInTheTextFindsNothing", "' or '1'='1", {}},
                      SearchCase{"aStoppedCustomerIsNeverListed", "停业", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwoQueryTest, listsOnePageUntilTheSearchNarrowsIt) {
    // With the six active customers this makes 46. A page holds 30, so it ends with the 24th new
    // one, key 33. P49 lies beyond that page, so finding it takes a new query and not a filter
    // over the loaded rows.
    for (int id = 10; id < 50; ++id)
        addCustomer(id, QStringLiteral("P%1").arg(id), QStringLiteral("批量客户%1").arg(id));
    openCustomers();
    ASSERT_EQ(picker->FDM_Pop.rowCount(), 30);
    EXPECT_EQ(listed(picker, "tablecode").last(), "P33");
    search("P49");
    EXPECT_EQ(listed(picker, "tablecode"), QStringList{"P49"});
    picker->Edit1->clear();
    waitForPicker(picker);
    EXPECT_EQ(picker->FDM_Pop.rowCount(), 30);
}

TEST_F(TwoQueryTest, pickingACustomerFillsTheBoxItsLinksAndThisEditorsPricingOnly) {
    // A second editor on the same data shows that the pricing belongs to one window: it must keep
    // the defaults 1.0 and 0.
    PickerHost other(folder.dataFile());
    openCustomers();
    QTest::keyClicks(picker->Edit1, "zs");
    waitForPicker(picker);
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_EQ(host->Box_Company->text(), "张三五金");
    EXPECT_EQ(host->Box_Company->tag(), 1);
    // Contact, phone and address come from the picked row and go into the edits linked to the box.
    EXPECT_EQ(host->Edit5->text(), "联系人1");
    EXPECT_EQ(host->Edit3->text(), "13900001");
    EXPECT_EQ(host->Edit4->text(), "地址1");
    EXPECT_DOUBLE_EQ(host->Pricing.discount, 0.9);
    EXPECT_EQ(host->Pricing.priceLevel, 3);
    EXPECT_FALSE(host->PL_TwoQuery->isVisible());
    EXPECT_TRUE(host->Box_Company->hasFocus());
    EXPECT_EQ(host->Box_Company->cursorPosition(), host->Box_Company->text().size());
    EXPECT_DOUBLE_EQ(other.Pricing.discount, 1.0);
    EXPECT_EQ(other.Pricing.priceLevel, 0);
}

TEST_F(TwoQueryTest, keysTypedWhileTheListLoadsPickFromTheNewList) {
    openCustomers();
    // There is no wait before the next keys, so they arrive while the list for "kh000" is still
    // loading. Down, Down, Up amounts to one step from row 0, which makes Return pick row 1,
    // KH0002.
    QTest::keyClicks(picker->Edit1, "kh000");
    QTest::keyClick(picker->Edit1, Qt::Key_Down);
    QTest::keyClick(picker->Edit1, Qt::Key_Down);
    QTest::keyClick(picker->Edit1, Qt::Key_Up);
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    waitForPicker(picker);
    EXPECT_EQ(host->Box_Company->text(), "李四建材");
    EXPECT_EQ(host->Box_Company->tag(), 2);
}

TEST_F(TwoQueryTest, upAndDownMoveTheListWithoutLeavingTheSearchBox) {
    openCustomers();
    QTest::keyClick(picker->Edit1, Qt::Key_Down);
    QTest::keyClick(picker->Edit1, Qt::Key_Down);
    // The table's current row and the view's must move together, because the pick is read from the
    // table while the user sees the view.
    EXPECT_EQ(picker->FDM_Pop.currentRow(), 2);
    EXPECT_EQ(picker->cxGDBTV_Q->currentIndex().row(), 2);
    QTest::keyClick(picker->Edit1, Qt::Key_Up);
    EXPECT_EQ(picker->FDM_Pop.currentRow(), 1);
    EXPECT_TRUE(picker->Edit1->hasFocus());
    EXPECT_TRUE(picker->Edit1->text().isEmpty());
}

TEST_F(TwoQueryTest, aDoubleClickInTheSearchBoxListsTheFirstPageAgain) {
    openCustomers();
    search("五金");
    // The double click empties the text, and that brings back the six active customers.
    QTest::mouseDClick(picker->Edit1, Qt::LeftButton);
    waitForPicker(picker);
    EXPECT_TRUE(picker->Edit1->text().isEmpty());
    EXPECT_EQ(picker->FDM_Pop.rowCount(), 6);
}

TEST_F(TwoQueryTest, escapeClosesWithoutPicking) {
    host->Box_Company->setText("李四建材");
    host->Box_Company->setTag(2);
    openCustomers();
    // Escape leaves text and tag alone, unlike Return on an empty list, which empties the box.
    QTest::keyClick(picker->Edit1, Qt::Key_Escape);
    EXPECT_FALSE(host->PL_TwoQuery->isVisible());
    EXPECT_EQ(host->Box_Company->text(), "李四建材");
    EXPECT_EQ(host->Box_Company->tag(), 2);
}

TEST_F(TwoQueryTest, clearingEmptiesTheBox) {
    host->Box_Company->setText("李四建材");
    host->Box_Company->setTag(2);
    openCustomers();
    picker->SpBtClear->click();
    EXPECT_TRUE(host->Box_Company->text().isEmpty());
    EXPECT_EQ(host->Box_Company->tag(), 0);
    EXPECT_FALSE(host->PL_TwoQuery->isVisible());
}

TEST_F(TwoQueryTest, anEmptyListKeepsTheTypedCustomerOnlyWhenTheSettingAllows) {
    // Values other than the defaults show whether Return on an empty list touches the pricing:
    // with the setting off it stays at 0.8 and 2 while the box is emptied.
    host->Pricing = {0.8, 2};
    openCustomers();
    search("新客户");
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_TRUE(host->Box_Company->text().isEmpty());
    EXPECT_EQ(host->Box_Company->tag(), 0);
    EXPECT_DOUBLE_EQ(host->Pricing.discount, 0.8);
    EXPECT_EQ(host->Pricing.priceLevel, 2);

    autosave_billboxdata = true;
    openCustomers();
    search("新客户");
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_EQ(host->Box_Company->text(), "新客户");
    EXPECT_EQ(host->Box_Company->tag(), 0);
    // A typed customer has key 0 and no stored terms, so the pricing goes back to 1.0 and 0
    // instead of keeping the previous customer's.
    EXPECT_DOUBLE_EQ(host->Pricing.discount, 1.0);
    EXPECT_EQ(host->Pricing.priceLevel, 0);
}

TEST_F(TwoQueryTest, aStaffBoxListsItsFlagAndNeverKeepsATypedName) {
    // Just the first of the two has zg_flag set, so the second must be missing from the list.
    exec("insert into aa_staff(staffid,tablecode,name,namecode,zg_flag,useflag) values"
         "(2,'0002','王主管','WZG',1,0),(3,'0003','赵员工','ZYG',0,0)");
    // The setting that keeps a typed customer is on, yet a staff box must ignore it.
    autosave_billboxdata = true;
    host->Box_ZG->dropDown();
    waitForPicker(picker);
    EXPECT_EQ(listed(picker), QStringList{"王主管"});
    EXPECT_EQ(host->PL_TwoQuery->width(), 400);
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_EQ(host->Box_ZG->text(), "王主管");
    EXPECT_EQ(host->Box_ZG->tag(), 2);
    host->Box_ZG->dropDown();
    // The list from the dropdown is not waited for here; search waits for the load that its own
    // text starts.
    search("无此人");
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_TRUE(host->Box_ZG->text().isEmpty());
    EXPECT_EQ(host->Box_ZG->tag(), 0);
}

TEST_F(TwoQueryTest, aListThatCannotBeReadIsEmptyAndPicksNothing) {
    host->Box_Company->setText("李四建材");
    host->Box_Company->setTag(2);
    // The table does not exist, so the query fails and no list becomes active. Return then behaves
    // as on an empty list and empties the box, so the old customer does not stay there unnoticed.
    picker->InitPicker(0, nullptr, nullptr, {}, host->PL_TwoQuery, host->Box_Company, nullptr, nullptr,
                       nullptr, nullptr, "aa_gone", "goneid", "*", {});
    waitForPicker(picker);
    EXPECT_FALSE(picker->FDM_Pop.isActive());
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_TRUE(host->Box_Company->text().isEmpty());
    EXPECT_EQ(host->Box_Company->tag(), 0);
}

TEST_F(TwoQueryTest, anOperatorListHasNoAddButton) {
    // The host passes this extra condition on when the box opens, so the list has to be opened
    // again after each change.
    host->CompanyExtra = "loginflag=1";
    openCustomers();
    EXPECT_TRUE(picker->SpBtAdd->isHidden());
    host->CompanyExtra.clear();
    openCustomers();
    EXPECT_FALSE(picker->SpBtAdd->isHidden());
}

TEST_F(TwoQueryTest, addDoesNothingUntilTheTablesEditorIsRegistered) {
    openCustomers();
    // Without a registered editor the button can still be clicked, but the click has no effect: no
    // message comes and the panel stays open.
    ASSERT_TRUE(picker->SpBtAdd->isEnabled());
    picker->SpBtAdd->click();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(host->PL_TwoQuery->isVisible());
    QList<PickerAddRequest> opened;
    // Starts as true, so the check below fails unless the editor ran and found the panel hidden.
    bool panelShownMeanwhile = true;
    AppHooks.pickerEditors.insert("aa_company", [&](const PickerAddRequest& r) {
        opened << r;
        panelShownMeanwhile = host->PL_TwoQuery->isVisible();
    });
    openCustomers();
    ASSERT_TRUE(picker->SpBtAdd->isEnabled());
    search("新客户");
    picker->SpBtAdd->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].owner, picker);
    EXPECT_EQ(opened[0].targetView, picker->cxGDBTV_Q);
    // The search text becomes the proposed name, so the user need not type it again.
    EXPECT_EQ(opened[0].proposedName, "新客户");
    EXPECT_EQ(opened[0].tableName, "aa_company");
    EXPECT_FALSE(panelShownMeanwhile);
    // The panel comes back once the editor returns.
    EXPECT_TRUE(host->PL_TwoQuery->isVisible());
}

TEST_F(TwoQueryTest, addWithoutItsRightIsRefused) {
    int opened = 0;
    AppHooks.pickerEditors.insert("aa_company", [&](const PickerAddRequest&) { ++opened; });
    CurrentRoleText = "其他权限";
    // Neither code is the 0100503 that the second half shows to be the needed one.
    CurrentRightCodes = "0100502-0100803";
    openCustomers();
    picker->SpBtAdd->click();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(messages.texts(),
              QStringList{"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->员工"
                          "资料->客户目录中添加【新增】权限！"});
    // The picker is not opened again, so the right is checked at the click and not when the list
    // opens.
    CurrentRightCodes = "0100503";
    picker->SpBtAdd->click();
    EXPECT_EQ(opened, 1);
}

TEST_F(TwoQueryTest, aCustomerPickedIntoAGridCellWritesItsKeyAndName) {
    // The customer prices of a product: key and name of the customer in each row.
    db::MemTable prices;
    prices.open({{"companyid", db::FieldType::Integer, false},
                 {"name", db::FieldType::Text, false},
                 {"price", db::FieldType::Number, false}});
    ui::GridView grid(host.get());
    ui::GridColumnConfig config;
    // The number 1 ties this column to the panel registered for it below.
    config.columns = {ui::GridColumn{.field = "name", .editor = ui::EditorKind::Popup, .popupControl = 1},
                      ui::GridColumn{.field = "price"}};
    grid.setColumnConfig(config);
    grid.setTable(&prices);
    grid.setEditable(true);
    grid.setPopupPanel(1, host->PL_TwoQuery);
    // Stands in for the host's own wiring: opening the cell's popup starts the picker on this
    // table and grid, with no box to fill.
    QObject::connect(&grid, &ui::GridView::popupOpened, [&] {
        picker->InitPicker(1, &prices, &grid, "name", host->PL_TwoQuery, nullptr, nullptr, nullptr, nullptr,
                           nullptr, "aa_company", "companyid",
                           "companyid,tablecode,name,linkman,phone,adr,disc,useprice", {});
    });
    grid.show();
    // A posted row has to exist before a cell can be edited.
    prices.append();
    prices.post();
    grid.setCurrentIndex(grid.model()->index(0, 0));
    grid.edit(grid.currentIndex());
    // Down in the cell's line edit opens the popup.
    QTest::keyClick(grid.findChild<ui::PopupLineEdit*>(), Qt::Key_Down);
    waitForPicker(picker);
    // A grid cell has no clear button, unlike a box.
    EXPECT_TRUE(picker->SpBtClear->isHidden());
    EXPECT_EQ(host->PL_TwoQuery->width(), 600);
    QTest::keyClick(picker->Edit1, Qt::Key_Down);
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_EQ(prices.text("name"), "李四建材");
    EXPECT_EQ(prices.integer("companyid"), 2);
    EXPECT_EQ(prices.state(), db::TableState::Browse);
    EXPECT_FALSE(host->PL_TwoQuery->isVisible());
    // After the pick the grid goes on to the price column and starts editing there.
    EXPECT_EQ(grid.currentIndex().column(), 1);
    EXPECT_TRUE(kvxtest::editing(&grid));
    // The grid lets go of the table before both go out of scope.
    grid.setTable(nullptr);
}

} // namespace
