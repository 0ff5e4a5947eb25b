/*
 * Drives the customer editor against a test database: a case seeds rows, opens the dialog over a
 * grid, fills its boxes, presses a button and compares the stored record with what it expects. The
 * opener's table is shared state: loadRows fills it, the dialog is handed the view on it, and a
 * saved record is expected there without another load. Mode 1 edits the row that table stands on,
 * so those cases load, move to the first row and only then open the editor; mode 0 starts a new
 * record. Loads and saves need settle before their results are read.
 */
#include "masterdata/AA_CompanyEdit1.h"

#include "MasterDataFixture.h"
#include "platform/ui/GridView.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/PopupEdit.h"
#include "program/ProgramHooksSetup.h"
#include "shell/TableCopy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// An opener as the list is one: a grid over the customers it shows.
class CompanyEdit : public kvxtest::MasterDataTest {
protected:
    QWidget opener;
    // Owned by the opener through Qt parentage, so the fixture must not delete it.
    ui::GridView* view = new ui::GridView(&opener);
    db::MemTable rows;

    void SetUp() override {
        MasterDataTest::SetUp();
        view->setTable(&rows);
        view->setRowCheckBoxes(true);
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so the table goes before the opener and the view
        // it owns. Detaching here keeps the view from holding a pointer to a table that is gone.
        view->setTable(nullptr);
        MasterDataTest::TearDown();
    }
    // Queries into a local table and copies the result into the one the view is attached to, so
    // the view keeps the same object. The order by id makes rows.first() land on the lowest
    // customer id.
    void loadRows() {
        db::MemTable loaded;
        LoadQuery(loaded, QueryMode::AllRows, CustomerJoinFrom, CustomerJoinFields, "companyid asc", 1, {});
        CopyMemTable(loaded, rows);
    }
    // Shows an editor and runs its loads.
    std::unique_ptr<TFrm_AA_CompanyEdit1> editor(int openMode, const QString& preset = {}) {
        // The mode, view and preset are in place before show, so the loads that settle runs find
        // them.
        auto e = std::make_unique<TFrm_AA_CompanyEdit1>(&opener);
        e->OpenMode = openMode;
        e->OpenerView = view;
        e->PresetName = preset;
        e->show();
        settle();
        return e;
    }
    // The column name is put into the SQL text because a placeholder can stand only for a value;
    // pass literals, as the tests do. NULL and the empty text both come back as an empty string,
    // so tests that must tell them apart call scalar themselves.
    QString stored(qint64 id, const char* column) {
        return scalar(QStringLiteral("select %1 from aa_company where companyid=?").arg(column), {id})
            .toString();
    }
};

TEST_F(CompanyEdit, ANewCustomerWithANameOnlyIsNumberedAndMerged) {
    loadRows();
    auto e = editor(0, "预设名称");
    EXPECT_EQ(e->windowTitle(), "客户资料");
    EXPECT_EQ(e->Edit1->text(), "预设名称");
    EXPECT_EQ(e->Edit12->text(), "1.00");
    EXPECT_EQ(e->Box_Useprice->count(), 9);
    EXPECT_EQ(e->Box_Useprice->currentText(), "单价1");
    EXPECT_EQ(e->Box_Carea->placeholderText(), "下拉选择或双击删除");
    // Without an active window there is no focus widget at all, which is accepted here; focus on
    // another box is not.
    EXPECT_TRUE(e->Edit1->hasFocus() || !QApplication::focusWidget());
    e->Edit1->setText("华东五金");
    e->BitBtn2->click(); // 保存退出 of a new record: an insert, then the dialog closes
    settle();
    EXPECT_FALSE(e->isVisible());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.lastText().toStdString();
    // The table was loaded while there were no customers, so this row can only have come from the
    // save.
    ASSERT_EQ(rows.rowCount(), 1);
    rows.first();
    EXPECT_EQ(rows.text("tablecode"), "KH0001");
    EXPECT_EQ(rows.text("name"), "华东五金");
    // Edit1Exit, which makes the mnemonic in a later test, is not called here, so the column stays
    // empty.
    EXPECT_EQ(rows.text("namecode"), "");
    EXPECT_DOUBLE_EQ(rows.number("disc"), 1);
    EXPECT_EQ(rows.text("startdate"), QDate::currentDate().toString("yyyy-MM-dd"));
}

// Follows one dialog through a refused save, a save-and-new and a closing save. BitBtn1 inserts
// even when the dialog was opened on a record, which is why the unchanged code collides with the
// very record being shown. The customer count goes from 1 to 2 to 3, and record 1 must read the
// same at the end as at the start.
TEST_F(CompanyEdit, SaveAndNewOnAnOpenedRecordNeverOverwritesIt) {
    addCustomer(1, "KH0001", "甲", {{"remark", "第一条"}});
    loadRows();
    rows.first();
    auto e = editor(1);
    EXPECT_EQ(e->Edit1->text(), "甲");
    EXPECT_EQ(e->Memo1->text(), "第一条");
    EXPECT_TRUE(e->LB_UpdateLog->isVisibleTo(e.get()));
    // the same code: refused, the boxes stay
    e->BitBtn1->click();
    settle();
    EXPECT_EQ(messages.lastText(), "客户编号重复！");
    EXPECT_EQ(e->Edit1->text(), "甲");
    // a new code: a second record, the boxes emptied for the next one
    e->Edit3->setText("KH0009");
    e->BitBtn1->click();
    settle();
    EXPECT_EQ(count("1=1"), 2);
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(e->Edit1->text(), "");
    EXPECT_EQ(e->Edit3->text(), "");
    // "保存退出" now inserts the boxes as a new record and leaves the first one as it was
    e->Edit1->setText("乙");
    e->BitBtn2->click();
    settle();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(count("1=1"), 3);
    EXPECT_EQ(stored(1, "name"), "甲");
    EXPECT_EQ(stored(1, "remark"), "第一条");
    EXPECT_EQ(rows.rowCount(), 3);
    // The code box was empty at this save, so the number was made: the highest stored code was
    // KH0009 and the next is KH0010.
    EXPECT_EQ(scalar("select tablecode from aa_company where name='乙'").toString(), "KH0010");
}

TEST_F(CompanyEdit, AnEditOfTheRemarkWritesTheRemarkTimeAndOperator) {
    addCustomer(1, "KH0001", "甲",
                {{"phone", "1"}, {"updatetime", "2020-03-19 12:36:00"}, {"updateop", "李"}});
    loadRows();
    rows.first();
    auto e = editor(1);
    // The label joins the stored operator and time, so it shows who saved last before this edit
    // changes both.
    EXPECT_EQ(e->LB_UpdateLog->text(), "李最后更新于2020-03-19 12:36:00");
    // somebody changes the phone meanwhile: the update keeps it, as it writes only what the boxes changed
    data().execute("update aa_company set phone='2' where companyid=1");
    // A quote, a backslash and a percent sign in one text: it has to arrive unchanged both in the
    // database and in the opener's row.
    e->Memo1->setText("O'Neil \\ 100%");
    e->BitBtn2->click();
    settle();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(stored(1, "remark"), "O'Neil \\ 100%");
    EXPECT_EQ(stored(1, "phone"), "2");
    EXPECT_EQ(stored(1, "updateop"), "管理员");
    EXPECT_NE(stored(1, "updatetime"), "2020-03-19 12:36:00");
    rows.first();
    EXPECT_EQ(rows.text("remark"), "O'Neil \\ 100%"); // merged into the opener's row
    EXPECT_EQ(rows.rowCount(), 1);
}

TEST_F(CompanyEdit, EmptyNameOrUpdateCodeIsRefusedWithTheLabelsCaption) {
    addCustomer(1, "KH0001", "甲");
    loadRows();
    rows.first();
    auto e = editor(1);
    // Blanks alone count as empty. On the update of an opened record an empty code is refused and
    // no number is made in its place.
    e->Edit3->setText("  ");
    e->BitBtn2->click();
    EXPECT_EQ(messages.lastText(), "客户编号不能为空，请重新输入！");
    // The code box still holds only blanks, yet the message expected after the next click is the
    // one about the name.
    e->Edit1->setText(" ");
    e->BitBtn1->click();
    EXPECT_EQ(messages.lastText(), "客户名称不能为空，请重新输入！");
    settle();
    EXPECT_EQ(stored(1, "name"), "甲");
    // Esc closes without saving
    QTest::keyClick(e.get(), Qt::Key_Escape);
    // No settle comes between the key and this check, so closing must not wait for a load.
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(stored(1, "tablecode"), "KH0001");
}

TEST_F(CompanyEdit, TheLabelsFollowTheListsColumnCaptions) {
    // The captions are read for the editor from the rows of the list's grid, so they must be
    // stored before it opens. The two caption columns differ on purpose: the label must show 单位名称
    // from m_colcaption, not 客户名称 from d_colcaption.
    data().execute(
        "insert into "
        "aa_stafflvcfg(staffid,gridname,s_truecolname,d_colcaption,m_colcaption,m_colwidth,m_colno,"
        "m_showflag) values(1,'客户目录主项','name','客户名称','单位名称',100,0,1),"
        "(1,'客户目录主项','tablecode','客户编号','单位编号',100,1,1)");
    auto e = editor(0);
    EXPECT_EQ(e->Label11->text(), "单位名称：");
    EXPECT_EQ(e->Label1->text(), "单位编号：");
    EXPECT_EQ(e->Label2->text(), ""); // not among the operator's shown columns
    e->BitBtn1->click();
    // The refusal uses the configured caption too, without the colon that the label adds.
    EXPECT_EQ(messages.lastText(), "单位名称不能为空，请重新输入！");
}

TEST_F(CompanyEdit, NameUpperCaseAndMnemonic) {
    lower2upper = true;
    auto e = editor(0);
    e->Edit1->setText("abc华东");
    // The exit steps are called directly, so the test does not depend on real focus changes. For
    // "abc华东" the name becomes "ABC华东", and the mnemonic keeps the letters and takes one initial
    // for each Chinese character: ABC, H, D.
    e->Edit1Exit();
    EXPECT_EQ(e->Edit1->text(), "ABC华东");
    EXPECT_EQ(e->Edit2->text(), "ABCHD");
    e->Edit2->clear();
    // Leaving the mnemonic box empty makes it again from the name.
    e->Edit2Exit();
    EXPECT_EQ(e->Edit2->text(), "ABCHD");
    // A mnemonic that is already there is kept when the name box is left, and its lower case is
    // kept as well.
    e->Edit2->setText("own");
    e->Edit1Exit();
    EXPECT_EQ(e->Edit2->text(), "own");
}

// The box keeps the category's name as its text and the category's id as its tag, with 0 for none.
// The test clears it by the root node, sets it by a double click and clears it by the button; each
// way must also close the pop-up, or move the focus on.
TEST_F(CompanyEdit, TheCategoryPopupPicksClearsAndTheRootMeansNone) {
    addCategory(1, -1, "批发", "01");
    addCustomer(1, "KH0001", "甲", {{"companytypeid", 1}});
    loadRows();
    rows.first();
    auto e = editor(1);
    EXPECT_EQ(e->Box_Goodstype->text(), "批发");
    EXPECT_EQ(e->Box_Goodstype->tag(), 1);
    e->Box_Goodstype->dropDown();
    QTreeWidgetItem* root = e->TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    e->TreeView1->setCurrentItem(root);
    QTest::keyClick(e->TreeView1, Qt::Key_Return);
    EXPECT_EQ(e->Box_Goodstype->text(), "");
    EXPECT_EQ(e->Box_Goodstype->tag(), 0);
    EXPECT_FALSE(e->Box_Goodstype->isDroppedDown());
    e->Box_Goodstype->dropDown();
    e->TreeView1->setCurrentItem(root->child(0));
    // Emitting the signal spares the test from working out where the node is drawn.
    emit e->TreeView1->itemDoubleClicked(root->child(0), 0);
    EXPECT_EQ(e->Box_Goodstype->tag(), 1);
    EXPECT_EQ(QApplication::focusWidget(), e->Edit5);
    e->Box_Goodstype->dropDown();
    e->SpBtClear->click();
    EXPECT_EQ(e->Box_Goodstype->tag(), 0);
    EXPECT_FALSE(e->Box_Goodstype->isDroppedDown());
    e->BitBtn2->click();
    settle();
    // The tag 0 is stored as NULL, not as category 0.
    EXPECT_TRUE(scalar("select companytypeid from aa_company where companyid=1").isNull());
}

TEST_F(CompanyEdit, EnterMovesOnThroughTheBoxesAndOpensThePage) {
    auto e = editor(0);
    // Key presses and focus checks need the dialog to be the active window.
    e->activateWindow();
    e->Edit4->setFocus();
    QTest::keyClick(e->Edit4, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), e->Box_Goodstype);
    e->Edit11->setFocus();
    QTest::keyClick(e->Edit11, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), e->Box_Carea);
    // In a dialog Enter can press a default button, so the test also makes sure that no save and
    // no close came with the focus change.
    EXPECT_TRUE(e->isVisible()); // Enter saved nothing and closed nothing
    EXPECT_EQ(count("1=1"), 0);
}

TEST_F(CompanyEdit, ADiscountIsStoredAsTypedAndShownWithTheRatioDecimals) {
    auto e = editor(0);
    e->Edit1->setText("甲");
    e->Edit12->changeValue(0.85);
    EXPECT_EQ(e->Edit12->text(), "0.85");
    // The index of the last of the nine entries is itself the stored number, as the check for 8
    // below shows.
    e->Box_Useprice->setCurrentIndex(8);
    e->CheckBox1->setChecked(true);
    e->BitBtn2->click();
    settle();
    EXPECT_DOUBLE_EQ(scalar("select disc from aa_company").toDouble(), 0.85);
    EXPECT_EQ(scalar("select useprice from aa_company").toInt(), 8);
    EXPECT_EQ(scalar("select useflag from aa_company").toInt(), 1);
}

TEST_F(CompanyEdit, AClickIntoTheDiscountReplacesItAndEveryTypedPlaceIsStored) {
    // The default ratio decimals show two places; a discount keeps what its column can hold.
    const std::pair<const char*, double> typed[] = {{"0.9", 0.9}, {"0.875", 0.875}};
    for (const auto& [text, value] : typed) {
        // The query for the discount has no condition, so each pass must start with no customers
        // for it to read the right row.
        data().execute("delete from aa_company");
        auto e = editor(0);
        ASSERT_TRUE(QTest::qWaitForWindowActive(e.get()));
        e->Edit1->setText("甲");
        EXPECT_EQ(e->Edit12->text(), "1.00");
        // Nothing clears the box first: the click must leave "1.00" ready to be replaced, or the
        // typed keys would be mixed into it.
        clickInto(e->Edit12);
        QTest::keyClicks(e->Edit12, text);
        EXPECT_EQ(e->Edit12->lastRefusal(), "") << text;
        QTest::mouseClick(e->BitBtn2, Qt::LeftButton);
        settle();
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.lastText().toStdString();
        // For 0.875 the two shown places would give 0.88; the typed value itself has to be stored.
        EXPECT_DOUBLE_EQ(scalar("select disc from aa_company").toDouble(), value) << text;
    }
}

TEST_F(CompanyEdit, AnEditOfThePhoneKeepsADiscountOfMorePlacesThanShown) {
    addCustomer(1, "KH0001", "甲", {{"disc", 0.875}});
    loadRows();
    rows.first();
    auto e = editor(1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(e.get()));
    // 0.875 is rounded for display only. If the save took the shown text for a change, the stored
    // discount would become 0.88.
    EXPECT_EQ(e->Edit12->text(), "0.88");
    clickInto(e->Edit12); // looked at, not changed
    clickInto(e->Edit4);
    QTest::keyClicks(e->Edit4, "0571-1234567");
    QTest::mouseClick(e->BitBtn2, Qt::LeftButton);
    settle();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(stored(1, "phone"), "0571-1234567");
    EXPECT_DOUBLE_EQ(stored(1, "disc").toDouble(), 0.875);
}

// With this one right code and a role that is not the administrator's, a new record can still be
// saved by BitBtn1, while BitBtn2 is disabled. The rights are set before the dialog is built.
TEST_F(CompanyEdit, WithoutTheRightsTheSaveButtonsAreDisabled) {
    CurrentRoleText = "其他权限";
    CurrentRightCodes = "0100503";
    auto e = editor(0);
    EXPECT_TRUE(e->BitBtn1->isEnabled());
    EXPECT_FALSE(e->BitBtn2->isEnabled());
}

TEST_F(CompanyEdit, ThePickersNewOpensTheEditorWithTheSearchTextAndAddsToThePicker) {
    AppHooks = ProgramHooksOfTheProgram();
    const PickerEditor* open = FindPickerEditor("aa_company");
    ASSERT_NE(open, nullptr);
    loadRows();
    // The editor runs modally inside the (*open) call below, so its steps are queued first and
    // carried out while that call waits.
    kvxtest::WhenModal<TFrm_AA_CompanyEdit1>([](TFrm_AA_CompanyEdit1* e) {
        kvxtest::MasterDataTest::settleOnce();
        EXPECT_EQ(e->Edit1->text(), "新公司");
        e->BitBtn1->click(); // 保存新增: saved, and the name box is empty after it
        kvxtest::MasterDataTest::settleOnce();
        kvxtest::MasterDataTest::settleOnce();
        EXPECT_EQ(e->Edit1->text(), "");
        // Ends the modal call, which would otherwise not return. The customer saved before it
        // still has to be in the opener's table.
        e->reject();
    });
    (*open)({&opener, view, "新公司", "aa_company", {}, {}, {}, {}});
    ASSERT_EQ(rows.rowCount(), 1);
    rows.first();
    EXPECT_EQ(rows.text("name"), "新公司");
}

} // namespace
