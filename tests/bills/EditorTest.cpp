/*
 * Drives the note editor through keys and buttons and compares the screen, the database and the
 * messages. The new-note tests share a window that SetUp opens; the tests of stored notes insert a
 * note first and then open it. Settings, rights and stored data therefore have to be in place
 * before the load that reads them. Loads and saves run partly in workers, so the helpers wait for
 * the frame before anything is read or deleted. An answer to a question is queued before the
 * action that asks it.
 */
#include "EditorDriver.h"
#include "bills/AA_ModalAdd1.h"
#include "bills/AA_ModalEdit1.h"
#include "core/Rights.h"
#include "core/SystemSettings.h"
#include "note/ChangeSaleBillState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace kvxtest;

namespace {

// Gives each test an empty new note in a shown window, ready for input.
class EditorTest : public EditorFixture {
protected:
    // The window frees itself when closed. The QPointer then turns null, and TearDown does not
    // delete it a second time.
    QPointer<TFrm_AA_ModalAdd1> window;
    // Borrowed from the window: valid only while that window lives, and set again by
    // openNewNoteWindow().
    TFrm_SS_SaleInfo1* frame = nullptr;

    void SetUp() override {
        EditorFixture::SetUp();
        openNewNoteWindow();
    }
    void TearDown() override {
        // Workers end first, so that none is still running when the window is deleted.
        WaitForWorkers();
        if (window) {
            messages.queueAnswer(ui::MessageAnswer::Yes);
            delete window.data();
        }
        EditorFixture::TearDown();
    }
    void openNewNoteWindow() {
        window = new TFrm_AA_ModalAdd1(nullptr);
        window->resize(1100, 650);
        window->show();
        // Keyboard focus needs a window that is on screen, so input waits until it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        frame = window->BillFrame;
        ASSERT_TRUE(frame);
        waitReady(frame);
    }
    // This overload hides the base's save(frame), which is why the call needs the qualified name.
    void save() { EditorFixture::save(frame); }
    // Picks the customer, three products and types a fourth row.
    void enterNote() {
        // The customer comes first, so its discount of 0.9 is in force when the rows are priced.
        pickCustomer(frame, "zswj");
        pickGoodsRow(frame, "CP0001");
        pickGoodsRow(frame, "CP0002");
        pickGoodsRow(frame, "CP0003");
        typedRow(frame, "手写品", "3", "4");
        QApplication::processEvents();
    }
};

TEST_F(EditorTest, ANewNoteStartsWithItsDefaults) {
    EXPECT_EQ(window->windowTitle(), "送货开单");
    EXPECT_EQ(frame->Note().mode(), 0);
    EXPECT_EQ(frame->Note().saleId(), 0);
    EXPECT_EQ(frame->EditOP->text(), "管理员");
    EXPECT_EQ(frame->Box_YWY->text(), "管理员");
    EXPECT_EQ(frame->Box_Department->text(), "销售部");
    EXPECT_EQ(frame->DateTimePicker1->date(), QDate::currentDate());
    EXPECT_FALSE(frame->Edit1->text().isEmpty());
    // Without a customer the discount is 1.0, so prices stay as they are.
    EXPECT_EQ(frame->Pricing.discount, 1.0);
    EXPECT_TRUE(frame->FDM_Detail1.isActive());
    EXPECT_TRUE(frame->FDM_Detail1.isEmpty());
    EXPECT_TRUE(frame->FDM_Detail1.hasField("qy1"));
    EXPECT_GT(frame->cxGDBTV_D1->model()->columnCount(), 5);
    EXPECT_TRUE(frame->Box_Company->hasFocus());
    EXPECT_TRUE(frame->CheckBox1->isEnabled());
    EXPECT_TRUE(frame->BoxPrintStyle->isVisible());
}

TEST_F(EditorTest, AnOperatorEntersAndSavesANoteFromTheKeyboard) {
    const QString number = frame->Edit1->text();
    enterNote();
    EXPECT_EQ(frame->Box_Company->text(), "张三五金");
    EXPECT_EQ(frame->Box_Company->tag(), 1);
    EXPECT_EQ(frame->Edit5->text(), "张三");
    EXPECT_EQ(frame->Pricing.discount, 0.9);
    const db::MemTable& lines = frame->FDM_Detail1;
    ASSERT_EQ(lines.rowCount(), 4);
    EXPECT_EQ(column(lines, "tablecode"), (QStringList{"CP0001", "CP0002", "CP0003", ""}));
    EXPECT_EQ(column(lines, "name"), (QStringList{"螺丝", "螺母", "垫片", "手写品"}));
    // List prices 10, 20 and 30 become 9, 18 and 27 at 0.9. The typed price 4 is discounted as
    // well, to 3.6, which gives 3 x 3.6 = 10.8.
    EXPECT_EQ(column(lines, "newprice"), (QStringList{"9", "18", "27", "3.6"}));
    EXPECT_EQ(column(lines, "amt"), (QStringList{"9", "18", "27", "10.8"}));
    EXPECT_EQ(column(lines, "y1"), (QStringList{"9", "8", "7", "0"}));
    QApplication::processEvents();
    // 9 + 18 + 27 + 10.8 = 64.8, shown with two places.
    EXPECT_EQ(frame->LB_Totals->text(), "总金额：64.80    大写：陆拾肆元捌角");

    save();
    // An empty list means that the save raised no refusal and no error.
    EXPECT_EQ(messages.texts(), QStringList{});
    const QString saleId = value("select saleid from ss_sale");
    // The quantity is 1 + 1 + 1 + 3 = 6, as picked rows start with a quantity of 1.
    EXPECT_EQ(
        rows("select billcode,kh_name,companyid,linkman,op_name,ywy_name,department_name,totalqty,totalamt,"
             "cnamt,billstate,printqty from ss_sale"),
        QStringList{number + "|张三五金|1|张三|管理员|管理员|销售部|6.0|64.8|陆拾肆元捌角|0|0"});
    // The typed row has become a product of its own. Its code CP0013 follows the key counter of 12
    // that the fixture sets, and the join shows that each row points to an existing product.
    EXPECT_EQ(rows("select a.tablecode,a.name,a.qty,a.amt,a.goodsid=b.goodsid from ss_saledetail a left join "
                   "aa_goods b on a.goodsid=b.goodsid order by saledetailid"),
              (QStringList{"CP0001|螺丝|1.0|9.0|1", "CP0002|螺母|1.0|18.0|1", "CP0003|垫片|1.0|27.0|1",
                           "CP0013|手写品|3.0|10.8|1"}));
    EXPECT_EQ(value("select count(*) from aa_goods"), "13");
    EXPECT_EQ(value("select count(*) from aa_company"), "1");
    EXPECT_EQ(rows("select billcode,billid,logflag from xt_log"), QStringList{number + "|" + saleId + "|0"});

    // The tab is ready for the next note, numbered after this one.
    EXPECT_EQ(frame->Note().mode(), 0);
    // Mode 0 and id 0 make the next save an insert instead of a change to the note just stored.
    EXPECT_EQ(frame->Note().saleId(), 0);
    EXPECT_TRUE(frame->FDM_Detail1.isEmpty());
    EXPECT_EQ(frame->Box_Company->text(), "");
    EXPECT_NE(frame->Edit1->text(), number);
    EXPECT_FALSE(frame->Edit1->text().isEmpty());
}

// With a tax rate each row keeps its amount at the amount's places: the rows a customer adds up on paper
// (28.48 and 0.31) give the stored total and its capital amount.
TEST_F(EditorTest, TaxedRowsAddUpToTheStoredTotalAndItsCapitalAmount) {
    // The window from SetUp goes first, so the note is entered in one that was opened under the
    // new tax rate.
    delete window.data();
    ASSERT_TRUE(ApplySystemSetting("taxrate", "0.13"));
    openNewNoteWindow();
    pickCustomer(frame, "zswj");
    typedRow(frame, "手写品", "10", "2.8");
    typedRow(frame, "小零件", "1", "0.3");
    QApplication::processEvents();
    // Row one is 10 x 2.8 x 0.9 = 25.2 with tax 3.276, kept as 3.28; row two is 0.27 with tax
    // 0.0351, kept as 0.04. Adding the unrounded rows would give 28.7811 and so 28.78, one cent
    // less than the printed rows add up to.
    EXPECT_EQ(column(frame->FDM_Detail1, "taxamt"), (QStringList{"3.28", "0.04"}));
    EXPECT_EQ(column(frame->FDM_Detail1, "amt"), (QStringList{"28.48", "0.31"}));
    EXPECT_EQ(frame->LB_Totals->text(), "总金额：28.79    大写：贰拾捌元柒角玖分");
    save();
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_EQ(rows("select totaltaxamt,totalamt,cnamt,y1,j1,f1 from ss_sale"),
              QStringList{"3.32|28.79|贰拾捌元柒角玖分|8|7|9"});
    EXPECT_EQ(rows("select taxamt,amt,profit from ss_saledetail order by saledetailid"),
              (QStringList{"3.28|28.48|28.48", "0.04|0.31|0.31"}));
}

// Each step cures the refusal before it, which shows the order of the checks: first the customer,
// then that there are rows, then that no row is blank.
TEST_F(EditorTest, RefusalsAreExactAndKeepTheNote) {
    save();
    EXPECT_EQ(messages.lastText(), "客户名称不能为空，请重新选择！");
    pickCustomer(frame, "zswj");
    save();
    EXPECT_EQ(messages.lastText(), "产品明细不能为空，请新增！");
    frame->SpBtAdd->click();
    save();
    EXPECT_EQ(messages.lastText(), "产品明细：第(1)行为空，请删除！");
    // Down on a blank last row adds no second one; the blank row can be deleted.
    frame->cxGDBTV_D1->setFocus();
    QTest::keyClick(frame->cxGDBTV_D1, Qt::Key_Down);
    EXPECT_EQ(frame->FDM_Detail1.rowCount(), 1);
    frame->SpBtDelete->click();
    EXPECT_EQ(messages.lastText(), "是否确定删除数据？");
    EXPECT_TRUE(frame->FDM_Detail1.isEmpty());
    frame->SpBtAdd->click();

    CurrentRoleText = "其他权限";
    // The list lacks 0101003, the right that saving a new note asks for.
    CurrentRightCodes = "0101002-0101004";
    // Cleared so that the next comparison sees only what this save raises.
    messages.clear();
    save();
    // The row is still blank, yet only the missing right is reported, so that check comes before
    // the one on the rows.
    EXPECT_EQ(messages.texts(), QStringList{RefusalTextForCode("0101003")});
    EXPECT_EQ(messages.lastText(), "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->"
                                   "员工资料->送货开单中添加【新增】权限！");
    EXPECT_EQ(value("select count(*) from ss_sale"), "0");
    EXPECT_EQ(frame->FDM_Detail1.rowCount(), 1);
    EXPECT_EQ(frame->Box_Company->text(), "张三五金");
}

TEST_F(EditorTest, AFailedSaveKeepsEverythingTyped) {
    enterNote();
    // Without the row table the rows cannot be written, which makes the save fail.
    exec("drop table ss_saledetail");
    save();
    EXPECT_EQ(messages.lastText(), "保存失败！");
    EXPECT_EQ(frame->FDM_Detail1.rowCount(), 4);
    // The rows still count as changed and the note as new, so a later save would have everything
    // to write again.
    EXPECT_TRUE(frame->FDM_Detail1.hasChanges());
    EXPECT_EQ(frame->Box_Company->text(), "张三五金");
    EXPECT_EQ(frame->Note().mode(), 0);
    EXPECT_EQ(frame->Note().saleId(), 0);
    EXPECT_TRUE(frame->isEnabled());
}

TEST_F(EditorTest, ClosingAskBeforeUnsavedRowsAreLost) {
    enterNote();
    // After No the window and its rows stay; after Yes it closes and is freed.
    messages.queueAnswer(ui::MessageAnswer::No);
    window->close();
    EXPECT_EQ(messages.lastText(), "当前单据尚未保存，是否确定放弃并关闭？");
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    messages.queueAnswer(ui::MessageAnswer::Yes);
    window->close();
    QApplication::processEvents();
    // Closing only schedules the deletion, so it is carried out here before the QPointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

// Reloading the grid replaces its columns but must leave the four unsaved rows in the table behind
// it.
TEST_F(EditorTest, ANewColumnLayoutKeepsTheRowsNotSavedYet) {
    enterNote();
    exec("insert into "
         "aa_stafflvcfg(staffid,gridname,s_truecolname,d_colcaption,m_colcaption,m_colwidth,m_colno,"
         "m_showflag,d_colproperties,d_readonly,d_footer) "
         "values(0,'单据查询明细1','name','名称','品名',120,0,1,0,0,0),"
         "(0,'单据查询明细1','amt','金额','金额',90,1,1,4,1,1)");
    // The layout rows above are stored for staff id 0, so that has to be the current one.
    CurrentStaffId = 0;
    frame->ReloadBillGrid();
    waitReady(frame);
    EXPECT_EQ(frame->FDM_Detail1.rowCount(), 4);
    // Only name and amt are in the stored layout. The header shows m_colcaption, not d_colcaption.
    EXPECT_EQ(frame->cxGDBTV_D1->model()->columnCount(), 2);
    EXPECT_EQ(frame->cxGDBTV_D1->model()->headerData(0, Qt::Horizontal).toString(), "品名");
}

TEST_F(EditorTest, CopyingANoteTakesItsHeaderAndRowsUnderANewNumber) {
    storeNote(7, "SH-007");
    exec("update ss_sale set companyid=1,linkman='王五',m_remark='加急' where saleid=7");
    const QString number = frame->Edit1->text();
    // The menu entry copies the note named here. Both ids are back at 0 afterwards, so the same
    // note is not copied again into the next one.
    window->CopySaleId = 7;
    window->Pop_CopyData->actions().first()->trigger();
    waitReady(frame);
    EXPECT_EQ(window->CopySaleId, 0);
    EXPECT_EQ(frame->CopySaleId, 0);
    EXPECT_EQ(frame->Box_Company->text(), "张三五金");
    EXPECT_EQ(frame->Edit5->text(), "王五");
    EXPECT_EQ(frame->Edit2->currentText(), "加急");
    // This comes from customer 1, whose id was put on the note above.
    EXPECT_EQ(frame->Pricing.discount, 0.9);
    EXPECT_EQ(frame->Edit1->text(), number);
    EXPECT_EQ(frame->DateTimePicker1->date(), QDate::currentDate());
    EXPECT_EQ(column(frame->FDM_Detail1, "name"), QStringList{"螺丝"});
    EXPECT_EQ(column(frame->FDM_Detail1, "amt"), QStringList{"5"});
    EXPECT_TRUE(frame->FDM_Detail1.isNull(0, frame->FDM_Detail1.fieldIndex("saledetailid")));
}

// Opens stored notes for change. Unlike the new-note window, this one outlives close(), so tests
// can still read Saved; the unique_ptr frees it.
class EditWindowTest : public EditorFixture {
protected:
    std::unique_ptr<TFrm_AA_ModalEdit1> window;
    TFrm_SS_SaleInfo1* frame = nullptr;

    void TearDown() override {
        WaitForWorkers();
        window.reset();
        EditorFixture::TearDown();
    }
    void open(int saleId) {
        window = std::make_unique<TFrm_AA_ModalEdit1>();
        // The id has to be set before show(), as the constructor is not told which note to load.
        window->SaleId = saleId;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        frame = window->BillFrame;
        ASSERT_TRUE(frame);
        waitReady(frame);
    }
    void save() { EditorFixture::save(frame); }
};

TEST_F(EditWindowTest, AChangedNoteIsSavedAndTheWindowCloses) {
    storeNote(7, "SH-007");
    open(7);
    EXPECT_EQ(window->windowTitle(), "修改单据");
    EXPECT_EQ(frame->Box_Company->text(), "张三五金");
    EXPECT_EQ(frame->Edit3->text(), "555");
    EXPECT_FALSE(frame->BitBtn4->isVisible());
    EXPECT_FALSE(frame->CheckBox1->isVisible());
    frame->Edit3->setText("666");
    frame->cxGDBTV_D1->setFocus();
    // typeCells() works on the row of the current cell, so one has to be chosen first.
    frame->cxGDBTV_D1->setCurrentIndex(frame->cxGDBTV_D1->model()->index(0, 0));
    typeCells(frame, "qty", {"4"});
    save();
    EXPECT_EQ(messages.texts(), QStringList{});
    // Saved tells whoever opened the window how it ended: 1 after a save, 0 when it was closed
    // without one.
    EXPECT_EQ(window->Saved, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(rows("select phone,totalqty,totalamt,cnamt,kh_name,op_name from ss_sale"),
              QStringList{"666|4.0|10.0|壹拾元整|张三五金|管理员"});
    // The new quantity has reached the row, and the note's total follows from it.
    EXPECT_EQ(rows("select qty,amt from ss_saledetail"), QStringList{"4.0|10.0"});
    EXPECT_EQ(rows("select billcode,billid from xt_log"), QStringList{"SH-007|7"});
}

// A note stored at two places, opened after the amount's places were lowered to none: the total says the
// number its rows and its capital amount say.
TEST_F(EditWindowTest, TheTotalOfANoteStoredAtMorePlacesShowsEveryPlaceItHas) {
    storeNote(7, "SH-007");
    exec("update ss_saledetail set qty=1,price=178713.45,newprice=178713.45,amt=178713.45");
    exec("update ss_sale set totalqty=1,totalamt=178713.45");
    // Set after the note is stored and before it is opened, so the note has more places than the
    // setting allows.
    ASSERT_TRUE(ApplySystemSetting("point_amt", "0"));
    open(7);
    QApplication::processEvents();
    // Rounded to no places the figure would read 178,713 while the capitals still name 45 cents.
    EXPECT_EQ(frame->LB_Totals->text(), "总金额：178,713.45    大写：壹拾柒万捌仟柒佰壹拾叁元肆角伍分");
}

TEST_F(EditWindowTest, AnUnchangedNoteClosesWithoutWriting) {
    storeNote(7, "SH-007");
    open(7);
    // Saving an unchanged note still counts as saved and closes the window, but leaves no log
    // entry.
    save();
    EXPECT_EQ(window->Saved, 1);
    EXPECT_EQ(value("select count(*) from xt_log"), "0");
}

TEST_F(EditWindowTest, WithoutTheRightToChangeNothingIsSaved) {
    storeNote(7, "SH-007");
    CurrentRoleText = "其他权限";
    // This right is enough to save a new note but not to change a stored one, so the refusal names
    // 修改 instead of 新增.
    CurrentRightCodes = "0101003";
    open(7);
    frame->Edit3->setText("666");
    save();
    EXPECT_EQ(messages.lastText(), "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->"
                                   "员工资料->送货开单中添加【修改】权限！");
    EXPECT_EQ(value("select phone from ss_sale"), "555");
    // The phone number is still unsaved, so a Yes is ready for the question on closing.
    messages.queueAnswer(ui::MessageAnswer::Yes);
    window->close();
    EXPECT_EQ(window->Saved, 0);
}

TEST_F(EditWindowTest, AVoidedNoteIsShownLockedAndStateChangesRoundTrip) {
    storeNote(7, "SH-007");
    // An empty text means success. The note is voided before it opens, so the editor loads it
    // locked.
    ASSERT_EQ(ChangeSaleBillState(0, NoteAction::Void, 7), "");
    open(7);
    EXPECT_FALSE(frame->BitBtn1->isEnabled());
    EXPECT_FALSE(frame->SpBtAdd->isEnabled());
    EXPECT_FALSE(frame->cxGDBTV_D1->isEditable());
    window->close();
    EXPECT_EQ(window->Saved, 0);
    EXPECT_EQ(messages.texts(), QStringList{});
    // A voided note has to be restored before it can be deleted; the refusal leaves it in place
    // for the next two calls.
    EXPECT_EQ(ChangeSaleBillState(0, NoteAction::Delete, 7), "单据已作废或已删除！");
    EXPECT_EQ(ChangeSaleBillState(0, NoteAction::Unvoid, 7), "");
    EXPECT_EQ(ChangeSaleBillState(0, NoteAction::Delete, 7), "");
    EXPECT_EQ(value("select count(*) from ss_sale"), "0");
}

TEST_F(EditWindowTest, ANoteOfAnotherTypeShowsNoEditor) {
    storeNote(7, "SH-007");
    window = std::make_unique<TFrm_AA_ModalEdit1>();
    window->SaleId = 7;
    // For this type no editor is created, so there is no frame to wait for.
    window->BillType = 1;
    window->show();
    EXPECT_FALSE(window->BillFrame);
    window->close();
    EXPECT_EQ(window->Saved, 0);
}

} // namespace

namespace {

TEST_F(EditorTest, TenRowsShowTheirTotalsInTheFooter) {
    pickCustomer(frame, "zswj");
    frame->Edit4->setText("东路1号");
    // The number is padded to four digits: 1 gives CP0001 and 10 gives CP0010.
    for (int i = 1; i <= 10; ++i)
        pickGoodsRow(frame, QStringLiteral("CP%1").arg(i, 4, 10, QLatin1Char('0')));
    QApplication::processEvents();
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 10);
    // 0.9 x (10 + 20 + ... + 100)
    EXPECT_EQ(frame->LB_Totals->text(), "总金额：495.00    大写：肆佰玖拾伍元整");
    const int amount = frame->cxGDBTV_D1->shownColumnOfField("amt");
    ASSERT_GE(amount, 0);
    frame->cxGDBTV_D1->setFocus();
    frame->cxGDBTV_D1->setCurrentIndex(frame->cxGDBTV_D1->model()->index(0, 0));
    // Set to look at the window under a display: KVX_SHOW_SECONDS=8 test_bills --gtest_filter=*TenRows*
    if (const int seconds = qEnvironmentVariableIntValue("KVX_SHOW_SECONDS"); seconds > 0)
        QTest::qWait(seconds * 1000);
}

} // namespace

namespace {

TEST_F(EditorTest, EnterWalksTheHeaderAndEndsOnTheSaveButton) {
    frame->Edit5->setFocus();
    QTest::keyClick(frame->Edit5, Qt::Key_Return);
    EXPECT_TRUE(frame->Edit3->hasFocus());
    frame->Box_SKFS->setFocus();
    QTest::keyClick(frame->Box_SKFS, Qt::Key_Return);
    EXPECT_TRUE(frame->Edit2->hasFocus());
    // Edit2 is a combo box, so the key goes to the line edit inside it.
    QTest::keyClick(frame->Edit2->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(frame->BitBtn1->hasFocus());
}

} // namespace

namespace {

struct PrintBoxCase {
    const char* name;
    QString rights; // "" an administrator
    bool printOnSave;
    bool enabled;
    bool ticked;
};

// Built on EditorFixture and not EditorTest, because rights and default have to be set before the
// window opens.
class PrintBoxTest : public EditorFixture, public ::testing::WithParamInterface<PrintBoxCase> {};

TEST_P(PrintBoxTest, FollowsTheRightAndTheOperatorsDefault) {
    if (!GetParam().rights.isEmpty()) {
        CurrentRoleText = "其他权限";
        CurrentRightCodes = GetParam().rights;
    }
    PrintOnSaveDefault = GetParam().printOnSave;
    TFrm_AA_ModalAdd1 window;
    // The window lives on the stack, so it must not delete itself on close.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    waitReady(window.BillFrame);
    EXPECT_EQ(window.BillFrame->CheckBox1->isEnabled(), GetParam().enabled);
    EXPECT_EQ(window.BillFrame->CheckBox1->isChecked(), GetParam().ticked);
    // This is a global, put back so that later tests start without it.
    PrintOnSaveDefault = false;
}

// In the last case the default asks for a tick, but the missing right wins: the box is neither
// enabled nor ticked.
INSTANTIATE_TEST_SUITE_P(
    , PrintBoxTest,
    ::testing::Values(PrintBoxCase{"AdministratorWithDefault", "", true, true, true},
                      PrintBoxCase{"RightWithoutDefault", "0101002-0101007", false, true, false},
                      PrintBoxCase{"NoRightDespiteDefault", "0101002-0101003", true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, ATypedCustomerNameIsAskedForAndLearnedOnSave) {
    input_companyname = true;
    // The window was opened with the setting off, so the note is prepared again to take it up.
    frame->PrepareBill();
    waitReady(frame);
    EXPECT_EQ(frame->Box_Company->placeholderText(), "请输入客户名称");
    EXPECT_FALSE(frame->Box_Company->isReadOnly());
    // The name is set as text and not picked, so it belongs to no stored customer until the save
    // adds one.
    frame->Box_Company->setText("新客户");
    typedRow(frame, "手写品", "2", "5");
    save();
    input_companyname = false;
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_EQ(rows("select a.kh_name,b.name from ss_sale a join aa_company b on a.companyid=b.companyid"),
              QStringList{"新客户|新客户"});
}

} // namespace
