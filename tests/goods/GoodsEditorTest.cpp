#include "goods/AA_GoodsEdit1.h"

#include "core/LoadQuery.h"
#include "masterdata/MasterDataFixture.h"
#include "platform/ui/GridView.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/PopupEdit.h"
#include "program/ProgramHooksSetup.h"
#include "shell/AA_OneQuery.h"
#include "shell/AA_TwoQuery.h"
#include "shell/TableCopy.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

void waitForPicker(PickerFrame* picker) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return RunningWorkerCount() == 0 && !picker->IsLoading(); }, 5000));
    QApplication::processEvents();
}

QWidget* cellEditor(ui::GridView* grid) {
    QApplication::processEvents();
    QWidget* focused = QApplication::focusWidget();
    return focused && grid->viewport()->isAncestorOf(focused) && focused->isVisible() ? focused : nullptr;
}

// An opener as the goods list is one: a grid over the goods it shows.
class GoodsEditor : public kvxtest::MasterDataTest {
protected:
    QWidget opener;
    ui::GridView* view = new ui::GridView(&opener);
    db::MemTable rows;

    void SetUp() override {
        MasterDataTest::SetUp();
        amtminus = false;
        point_price = 2;
        point_qty = 2;
        view->setTable(&rows);
        addCustomer(5, "KH0005", "华东五金");
        addCustomer(6, "KH0006", "华南建材");
        data().execute("insert into aa_goodstype(goodstypeid,parentid,name,tablecode,levelcode) "
                       "values(1,-1,'管材','01','01'),(2,1,'钢管','0101','0101')");
        data().execute("insert into aa_unit(unitid,name,useflag) values(1,'米',0),(2,'根',0)");
        // the goods list's captions, as its default configuration gives them
        data().execute(
            "insert into aa_stafflvcfg(staffid,gridname,s_truecolname,d_colcaption,m_colcaption,m_colwidth,"
            "m_colno,m_showflag) values(1,'产品目录主项','name','产品名称','产品名称',100,0,1),"
            "(1,'产品目录主项','tablecode','产品编号','产品编号',100,1,1),"
            "(1,'产品目录主项','unit_name','单位','单位',100,2,1)");
    }
    void TearDown() override {
        view->setTable(nullptr);
        amtminus = false;
        comma_price = 0;
        comma_qty = 0;
        MasterDataTest::TearDown();
    }
    void addGoods(qint64 id, const QString& code, const QString& name, const QString& more = {}) {
        data().execute(
            "insert into aa_goods(goodsid,tablecode,name,goodstypeid,price,useflag,updatetime,updateop) "
            "values(?,?,?,0,1.5,0,'2020-03-19 12:36:00','李')",
            {id, code, name});
        if (!more.isEmpty())
            data().execute(QStringLiteral("update aa_goods set %1 where goodsid=?").arg(more), {id});
        data().execute("insert into xt_tablekey(tablename,maxkey) values('aa_goods',?) "
                       "on conflict(tablename) do update set maxkey=max(maxkey,excluded.maxkey)",
                       {id});
    }
    void loadRows() {
        db::MemTable loaded;
        LoadQuery(loaded, QueryMode::AllRows, GoodsJoinFrom, GoodsJoinFields, "goodsid asc", 1, {});
        CopyMemTable(loaded, rows);
    }
    std::unique_ptr<TFrm_AA_GoodsEdit1> editor(int openMode, const QString& name = {}, qint64 categoryId = 0,
                                               const QString& categoryName = {}) {
        auto e = std::make_unique<TFrm_AA_GoodsEdit1>(&opener);
        e->OpenMode = openMode;
        e->OpenerView = view;
        e->PresetName = name;
        e->CategoryId = categoryId;
        e->CategoryName = categoryName;
        if (openMode == 1)
            e->BitBtn1->hide();
        e->show();
        e->activateWindow();
        settle();
        return e;
    }
    // The editor of goods 1 "甲", stored with these columns.
    std::unique_ptr<TFrm_AA_GoodsEdit1> openGoods(const QString& columns) {
        addGoods(1, "CP0001", "甲", columns);
        loadRows();
        rows.first();
        return editor(1);
    }
    QVariant stored(qint64 id, const char* column) {
        return scalar(QStringLiteral("select %1 from aa_goods where goodsid=?").arg(column), {id});
    }
    // A new price row whose customer is picked through the cell's picker.
    void addPriceRow(TFrm_AA_GoodsEdit1* e, const QString& search) {
        e->PageControl1->setCurrentWidget(e->TabSheet3);
        e->SpeedButton1->click();
        QWidget* cell = cellEditor(e->cxGDBTV_D1);
        ASSERT_TRUE(cell);
        QTest::keyClick(cell, Qt::Key_Down);
        waitForPicker(e->Frm_AA_TwoQuery1);
        QTest::keyClicks(e->Frm_AA_TwoQuery1->Edit1, search);
        waitForPicker(e->Frm_AA_TwoQuery1);
        QTest::keyClick(e->Frm_AA_TwoQuery1->Edit1, Qt::Key_Return);
        QApplication::processEvents();
    }
};

TEST_F(GoodsEditor, ANewGoodsWithAnEmptyCodeIsNumberedAndShownInTheOpener) {
    addGoods(1, "", "旧产品无编号");
    loadRows();
    auto e = editor(0, "预设", 2, "钢管");
    EXPECT_EQ(e->windowTitle(), "产品资料");
    EXPECT_EQ(e->PageControl1->count(), 3);
    EXPECT_EQ(e->PageControl1->tabText(2), "客户价格");
    EXPECT_EQ(e->Edit1->text(), "预设");
    EXPECT_EQ(e->Box_Goodstype->text(), "钢管");
    EXPECT_EQ(e->Edit3->placeholderText(), "产品编号为空，保存新增时系统自动编号");
    EXPECT_EQ(e->Box_Unit->placeholderText(), "下拉选择或双击删除");
    EXPECT_FALSE(e->LB_UpdateLog->isVisibleTo(e.get()));
    e->Edit1->setText("不锈钢管");
    e->Edit1Exit();
    EXPECT_EQ(e->Edit2->text(), "BXGG");
    e->Edit10->changeValue(12.5);
    e->BitBtn2->click(); // 保存退出 of a new goods: an insert, then the window closes
    settle();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.lastText().toStdString();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(e->SavedFlag, 1);
    ASSERT_EQ(rows.rowCount(), 2);
    rows.last();
    EXPECT_EQ(rows.text("tablecode"), "CP0001");
    EXPECT_EQ(rows.text("name"), "不锈钢管");
    EXPECT_EQ(rows.text("namecode"), "BXGG");
    EXPECT_EQ(rows.text("by_goodstype"), "钢管");
    EXPECT_EQ(rows.integer("goodstypeid"), 2);
    EXPECT_DOUBLE_EQ(rows.number("price"), 12.5);
}

TEST_F(GoodsEditor, ADuplicateCodeIsRefusedWithEveryTypedValueKept) {
    addGoods(1, "CP0001", "甲");
    auto e = editor(0);
    const QString odd = "O'Neil \\ 100% \"引号\"";
    e->Edit1->setText(odd);
    e->Edit3->setText("CP0001");
    e->Edit4->setText(QString(100, QChar(u'长')));
    e->Memo1->setText("备注'%");
    e->Edit13->changeValue(6.5);
    e->F_Edits[14]->changeValue(-2);
    e->CheckBox1->setChecked(true);
    addPriceRow(e.get(), "KH0005");
    ASSERT_EQ(e->FDM_Detail1.rowCount(), 1);
    e->BitBtn1->click();
    settle();
    EXPECT_EQ(messages.lastText(), "产品编号重复！");
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->Edit1->text(), odd);
    EXPECT_EQ(e->Edit3->text(), "CP0001");
    EXPECT_EQ(e->Edit4->text(), QString(100, QChar(u'长')));
    EXPECT_EQ(e->Memo1->text(), "备注'%");
    EXPECT_DOUBLE_EQ(e->Edit13->exactValue(), 6.5);
    EXPECT_DOUBLE_EQ(e->F_Edits[14]->exactValue(), -2);
    EXPECT_TRUE(e->CheckBox1->isChecked());
    ASSERT_EQ(e->FDM_Detail1.rowCount(), 1);
    EXPECT_EQ(e->FDM_Detail1.text("by_companyname"), "华东五金");
    EXPECT_EQ(scalar("select count(*) from aa_goods").toInt(), 1);
    // a free code: everything typed is stored as typed
    e->Edit3->setText("X'1");
    e->BitBtn1->click();
    settle();
    const QVariant id = scalar("select goodsid from aa_goods where tablecode='X''1'");
    ASSERT_TRUE(id.isValid());
    EXPECT_EQ(stored(id.toLongLong(), "name").toString(), odd);
    EXPECT_EQ(stored(id.toLongLong(), "remark").toString(), "备注'%");
    EXPECT_EQ(stored(id.toLongLong(), "useflag").toInt(), 1);
    EXPECT_DOUBLE_EQ(stored(id.toLongLong(), "fuserdef15").toDouble(), -2);
    EXPECT_EQ(scalar("select companyid from aa_goodsprice where goodsid=?", {id}).toInt(), 5);
    // 保存新增 leaves an empty form, an empty price grid and the opener's category
    EXPECT_EQ(e->Edit1->text(), "");
    EXPECT_EQ(e->Edit3->text(), "");
    EXPECT_EQ(e->FDM_Detail1.rowCount(), 0);
    EXPECT_FALSE(e->FDM_Detail1.hasChanges());
    EXPECT_DOUBLE_EQ(e->Edit13->exactValue(), 0);
}

TEST_F(GoodsEditor, AnUpdateWritesOnlyTheChangedColumnsWithTimeAndOperator) {
    addGoods(1, "CP0001", "甲", "unit_name='米', remark='原备注'");
    loadRows();
    rows.first();
    auto e = editor(1);
    EXPECT_EQ(e->Edit1->text(), "甲");
    EXPECT_EQ(e->Box_Unit->text(), "米");
    EXPECT_DOUBLE_EQ(e->Edit10->exactValue(), 1.5);
    EXPECT_EQ(e->LB_UpdateLog->text(), "李最后更新于2020-03-19 12:36:00");
    // somebody changes the remark meanwhile: the update keeps it, as it writes only what the boxes changed
    data().execute("update aa_goods set remark='别人改的' where goodsid=1");
    e->Edit4->setText("DN20");
    e->BitBtn2->click();
    settle();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(stored(1, "goodsmodal").toString(), "DN20");
    EXPECT_EQ(stored(1, "remark").toString(), "别人改的");
    EXPECT_EQ(stored(1, "updateop").toString(), "管理员");
    EXPECT_NE(stored(1, "updatetime").toString(), "2020-03-19 12:36:00");
    ASSERT_EQ(rows.rowCount(), 1);
    rows.first();
    EXPECT_EQ(rows.text("goodsmodal"), "DN20");
}

TEST_F(GoodsEditor, NegativePricesBecomeZeroUnlessTheSettingAllowsThem) {
    for (const bool allowed : {false, true}) {
        amtminus = allowed;
        auto e = editor(0);
        e->Edit1->setText(allowed ? "允许" : "不允许");
        for (ui::NumberEdit* box : {e->Edit10, e->Edit13, e->Edit_K, e->Edit_G, e->Edit15, e->Edit14})
            box->changeValue(-5);
        e->F_Edits[0]->changeValue(-5);
        e->BitBtn1->click();
        if (!allowed) {
            EXPECT_DOUBLE_EQ(e->Edit10->exactValue(), 0); // the box shows 0 at once
            EXPECT_DOUBLE_EQ(e->Edit15->exactValue(), 0);
        }
        settle();
        const qint64 id =
            scalar("select goodsid from aa_goods where name=?", {allowed ? "允许" : "不允许"}).toLongLong();
        const double price = allowed ? -5 : 0;
        for (const char* column : {"price", "price6", "width", "height", "weight"})
            EXPECT_DOUBLE_EQ(stored(id, column).toDouble(), price) << column << " " << allowed;
        EXPECT_DOUBLE_EQ(stored(id, "costprice").toDouble(), -5);
        EXPECT_DOUBLE_EQ(stored(id, "fuserdef1").toDouble(), -5);
        e->reject();
    }
}

TEST_F(GoodsEditor, CustomerPricesAreSavedAndShownAgain) {
    addGoods(1, "CP0001", "甲");
    loadRows();
    rows.first();
    {
        auto e = editor(1);
        addPriceRow(e.get(), "KH0006");
        ASSERT_EQ(e->FDM_Detail1.rowCount(), 1);
        EXPECT_EQ(e->FDM_Detail1.text("by_companyname"), "华南建材");
        // the picker went on to the price cell: the price and the remark typed, each confirmed with Enter
        for (const char* typed : {"8.123456789", "tax'%"}) {
            QWidget* cell = cellEditor(e->cxGDBTV_D1);
            ASSERT_TRUE(cell);
            QTest::keyClicks(cell, typed);
            QTest::keyClick(cell, Qt::Key_Return);
        }
        // a row without a customer blocks the save with its row number
        e->SpeedButton1->click();
        QApplication::processEvents();
        e->BitBtn2->click();
        EXPECT_EQ(messages.lastText(), "客户价格：第(2)行为空，请删除！");
        settle();
        EXPECT_EQ(scalar("select count(*) from aa_goodsprice").toInt(), 0);
        EXPECT_TRUE(e->isVisible());
        // No keeps the row, Yes deletes it; then the save passes
        messages.queueAnswer(ui::MessageAnswer::No);
        e->SpeedButton3Click();
        EXPECT_EQ(e->FDM_Detail1.rowCount(), 2);
        e->SpeedButton3Click();
        EXPECT_EQ(messages.lastText(), "是否确定删除数据？");
        EXPECT_EQ(e->FDM_Detail1.rowCount(), 1);
        e->BitBtn2->click();
        settle();
        EXPECT_FALSE(e->isVisible());
    }
    EXPECT_EQ(scalar("select companyid from aa_goodsprice where goodsid=1").toInt(), 6);
    EXPECT_DOUBLE_EQ(scalar("select price from aa_goodsprice where goodsid=1").toDouble(), 8.123456789);
    auto again = editor(1);
    ASSERT_EQ(again->FDM_Detail1.rowCount(), 1);
    again->FDM_Detail1.first();
    EXPECT_EQ(again->FDM_Detail1.text("by_companyname"), "华南建材");
    EXPECT_EQ(again->FDM_Detail1.text("remark"), "tax'%");
    const QModelIndex price =
        again->cxGDBTV_D1->model()->index(0, again->cxGDBTV_D1->shownColumnOfField("price"));
    EXPECT_EQ(price.data().toString(), "8.123456789");
}

TEST_F(GoodsEditor, EnterWalksTheChainToTheFirstSaveButton) {
    addGoods(1, "CP0001", "甲");
    loadRows();
    rows.first();
    for (const int mode : {0, 1}) {
        auto e = editor(mode);
        e->Edit4->setFocus();
        QTest::keyClick(e->Edit4, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), e->Edit5);
        QTest::keyClick(e->Edit5, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), e->Box_Goodstype);
        e->Box_Approvalno->setFocus();
        QTest::keyClick(e->Box_Approvalno, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), e->Edit6);
        e->Edit16to21.last()->setFocus();
        QTest::keyClick(e->Edit16to21.last(), Qt::Key_Return);
        // a change hides 保存新增, so Enter ends on 保存退出
        EXPECT_EQ(QApplication::focusWidget(), mode == 0 ? e->BitBtn1 : e->BitBtn2);
        e->PageControl1->setCurrentWidget(e->TabSheet2);
        e->F_Edits[13]->setFocus();
        QTest::keyClick(e->F_Edits[13], Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), e->F_Edits[14]);
        QTest::keyClick(e->F_Edits[14], Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), mode == 0 ? e->BitBtn1 : e->BitBtn2);
        EXPECT_TRUE(e->isVisible()); // Enter saved nothing
        e->reject();
    }
    EXPECT_EQ(scalar("select count(*) from aa_goods").toInt(), 1);
}

TEST_F(GoodsEditor, TheAddRightAloneLeavesOnlySaveAndNew) {
    CurrentRoleText = "其他权限";
    CurrentRightCodes = "0100803";
    auto e = editor(0);
    EXPECT_TRUE(e->BitBtn1->isEnabled());
    EXPECT_FALSE(e->BitBtn2->isEnabled());
    EXPECT_EQ(e->FirstSaveButton(), e->BitBtn1);
    CurrentRightCodes = "0100804";
    auto change = editor(0);
    EXPECT_FALSE(change->BitBtn1->isEnabled());
    EXPECT_TRUE(change->BitBtn2->isEnabled());
}

TEST_F(GoodsEditor, PopupsPickACategoryAndACodeListEntryAndADoubleClickEmptiesABox) {
    auto e = editor(0, {}, 2, "钢管");
    e->Box_Goodstype->dropDown();
    QTreeWidgetItem* root = e->TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "全部");
    e->TreeView1->setCurrentItem(root);
    QTest::keyClick(e->TreeView1, Qt::Key_Return);
    EXPECT_EQ(e->Box_Goodstype->text(), "");
    EXPECT_EQ(e->Box_Goodstype->tag(), 0);
    EXPECT_EQ(QApplication::focusWidget(), e->Box_Texture);
    e->Box_Goodstype->dropDown();
    e->TreeView1->setCurrentItem(root->child(0));
    emit e->TreeView1->itemDoubleClicked(root->child(0), 0);
    EXPECT_EQ(e->Box_Goodstype->text(), "管材");
    EXPECT_EQ(e->Box_Goodstype->tag(), 1);
    // the unit from its code list
    e->Box_Unit->setFocus();
    QTest::keyClick(e->Box_Unit, Qt::Key_Down);
    waitForPicker(e->Frm_AA_OneQuery1);
    e->Frm_AA_OneQuery1->Edit1->setText("根");
    waitForPicker(e->Frm_AA_OneQuery1);
    QTest::keyClick(e->Frm_AA_OneQuery1->Edit1, Qt::Key_Return);
    EXPECT_EQ(e->Box_Unit->text(), "根");
    EXPECT_FALSE(e->Box_Unit->isDroppedDown());
    // a double click empties a box, as its hint says
    QTest::mouseDClick(e->Box_Goodstype, Qt::LeftButton);
    EXPECT_EQ(e->Box_Goodstype->text(), "");
    EXPECT_EQ(e->Box_Goodstype->tag(), 0);
    e->Edit1->setText("无类别");
    e->BitBtn1->click();
    settle();
    EXPECT_EQ(scalar("select goodstypeid from aa_goods where name='无类别'").toInt(), 0);
    EXPECT_EQ(scalar("select unit_name from aa_goods where name='无类别'").toString(), "根");
    // after 保存新增 the category is the opener's again
    EXPECT_EQ(e->Box_Goodstype->text(), "钢管");
    EXPECT_EQ(e->Box_Goodstype->tag(), 2);
}

TEST_F(GoodsEditor, LabelsFollowTheGoodsListsCaptionsAndNameTheEmptyBoxes) {
    data().execute("update aa_stafflvcfg set m_colcaption='品名' where s_truecolname='name'");
    data().execute("update aa_stafflvcfg set m_colcaption='货号' where s_truecolname='tablecode'");
    addGoods(1, "CP0001", "甲");
    loadRows();
    rows.first();
    auto e = editor(1);
    EXPECT_EQ(e->Label1->text(), "品名：");
    EXPECT_EQ(e->Label3->text(), "货号：");
    EXPECT_EQ(e->Label2->text(), ""); // not among the operator's shown columns
    auto* parameter = e->TabSheet2->findChildren<QLabel*>().value(0);
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->text(), "参数1：");
    e->Edit3->setText(" ");
    e->BitBtn2->click();
    EXPECT_EQ(messages.lastText(), "货号不能为空，请重新输入！");
    e->Edit1->setText("\t");
    e->BitBtn2->click();
    EXPECT_EQ(messages.lastText(), "品名不能为空，请重新输入！");
    settle();
    EXPECT_EQ(stored(1, "tablecode").toString(), "CP0001");
    QTest::keyClick(e.get(), Qt::Key_Escape);
    EXPECT_FALSE(e->isVisible());
}

TEST_F(GoodsEditor, AHandTypedNamecodeStays) {
    auto e = editor(0);
    e->Edit2->setText("own");
    e->Edit1->setText("钢管");
    e->Edit1Exit();
    EXPECT_EQ(e->Edit2->text(), "own");
    e->Edit2->clear();
    e->Edit2Exit();
    EXPECT_EQ(e->Edit2->text(), "GG");
}

TEST_F(GoodsEditor, ThePickersNewOpensTheEditorWithTheSearchTextAndAddsToThePicker) {
    AppHooks = ProgramHooksOfTheProgram();
    const PickerEditor* open = FindPickerEditor("aa_goods");
    ASSERT_NE(open, nullptr);
    loadRows();
    kvxtest::WhenModal<TFrm_AA_GoodsEdit1>([](TFrm_AA_GoodsEdit1* e) {
        kvxtest::MasterDataTest::settleOnce();
        EXPECT_EQ(e->Edit1->text(), "新产品");
        EXPECT_EQ(e->Box_Goodstype->text(), "");
        e->BitBtn1->click();
        kvxtest::MasterDataTest::settleOnce();
        kvxtest::MasterDataTest::settleOnce();
        EXPECT_EQ(e->Edit1->text(), ""); // only the first new goods starts with the search text
        e->reject();
    });
    (*open)({&opener, view, "新产品", "aa_goods", {}, {}, {}, {}});
    ASSERT_EQ(rows.rowCount(), 1);
    rows.first();
    EXPECT_EQ(rows.text("name"), "新产品");
    EXPECT_EQ(rows.text("tablecode"), "CP0001");
}

TEST_F(GoodsEditor, TheOpenerLearnsWhetherAnythingWasSaved) {
    addGoods(1, "CP0001", "甲");
    loadRows();
    rows.first();
    kvxtest::WhenModal<TFrm_AA_GoodsEdit1>([](TFrm_AA_GoodsEdit1* e) {
        kvxtest::MasterDataTest::settleOnce();
        EXPECT_TRUE(e->BitBtn1->isHidden()); // a change is only saved and closed
        e->reject();
    });
    EXPECT_FALSE(OpenGoodsEditor(&opener, view, 1, {}));
    kvxtest::WhenModal<TFrm_AA_GoodsEdit1>([](TFrm_AA_GoodsEdit1* e) {
        kvxtest::MasterDataTest::settleOnce();
        e->Edit4->setText("DN25");
        e->BitBtn2->click();
    });
    EXPECT_TRUE(OpenGoodsEditor(&opener, view, 1, {}));
    EXPECT_EQ(stored(1, "goodsmodal").toString(), "DN25");
}

// The number boxes by column, as the editor stores them.
QList<std::pair<QString, ui::NumberEdit*>> numberBoxes(const TFrm_AA_GoodsEdit1& e) {
    QList<std::pair<QString, ui::NumberEdit*>> boxes = {
        {"price", e.Edit10},  {"price2", e.Edit8},  {"price3", e.Edit9},     {"price4", e.Edit11},
        {"price5", e.Edit12}, {"price6", e.Edit13}, {"costprice", e.Edit14}, {"width", e.Edit_K},
        {"height", e.Edit_G}, {"weight", e.Edit15}};
    for (int i = 0; i < e.F_Edits.size(); ++i)
        boxes.append({QStringLiteral("fuserdef%1").arg(i + 1), e.F_Edits[i]});
    return boxes;
}

void clickTab(QTabWidget* tabs, QWidget* page) {
    auto* bar = tabs->findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(page)).center());
}

TEST_F(GoodsEditor, AClickIntoAnyNumberBoxReplacesTheShownNumberWithTheTypedOne) {
    auto e = editor(0);
    ASSERT_TRUE(QTest::qWaitForWindowActive(e.get()));
    e->Edit1->setText("钢管");
    const auto boxes = numberBoxes(*e);
    for (int i = 0; i < boxes.size(); ++i) {
        ui::NumberEdit* box = boxes[i].second;
        if (!box->isVisible())
            clickTab(e->PageControl1, e->TabSheet2);
        EXPECT_EQ(box->text(), "0.00") << boxes[i].first.toStdString();
        clickInto(box);
        ASSERT_TRUE(box->hasFocus()) << boxes[i].first.toStdString();
        QTest::keyClicks(box, QString::number(12 + i));
    }
    QTest::mouseClick(e->BitBtn2, Qt::LeftButton);
    settle();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.lastText().toStdString();
    const qint64 id = scalar("select goodsid from aa_goods where name='钢管'").toLongLong();
    for (int i = 0; i < boxes.size(); ++i)
        EXPECT_DOUBLE_EQ(stored(id, boxes[i].first.toLatin1()).toDouble(), 12 + i)
            << boxes[i].first.toStdString();
}

TEST_F(GoodsEditor, NumbersNobodyChangedKeepThePlacesTheSettingsNoLongerShow) {
    // A year of entry with three price decimals, then the settings lowered.
    point_price = 2;
    point_qty = 0;
    auto e = openGoods("price=0.125, price6=1.005, costprice=0.125, width=2.4, weight=0.75, fuserdef1=0.333");
    ASSERT_TRUE(QTest::qWaitForWindowActive(e.get()));
    EXPECT_EQ(e->Edit10->text(), "0.13");
    EXPECT_EQ(e->Edit14->text(), "0.13");
    EXPECT_EQ(e->Edit_K->text(), "2");
    clickInto(e->Edit4);
    QTest::keyClicks(e->Edit4, "DN20");
    QTest::mouseClick(e->BitBtn2, Qt::LeftButton);
    settle();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(stored(1, "goodsmodal").toString(), "DN20");
    const std::pair<const char*, double> kept[] = {{"price", 0.125}, {"price6", 1.005}, {"costprice", 0.125},
                                                   {"width", 2.4},   {"weight", 0.75},  {"fuserdef1", 0.333}};
    for (const auto& [column, value] : kept)
        EXPECT_DOUBLE_EQ(stored(1, column).toDouble(), value) << column;
}

TEST_F(GoodsEditor, TheNumberBoxesShowThousandsSeparatorsAndTheCostPriceTakesItsPlaces) {
    comma_price = 1;
    comma_qty = 1;
    auto e = openGoods("price=1234.5, width=12345, costprice=1000");
    ASSERT_TRUE(QTest::qWaitForWindowActive(e.get()));
    EXPECT_EQ(e->Edit10->text(), "1,234.50");
    EXPECT_EQ(e->Edit_K->text(), "12,345.00");
    EXPECT_EQ(e->Edit14->text(), "1,000.00");
    clickInto(e->Edit10);
    QTest::keyClicks(e->Edit10, "2345.6");
    // the cost price takes the places its column keeps and shows the price format
    clickInto(e->Edit14);
    QTest::keyClicks(e->Edit14, "1234.875");
    EXPECT_EQ(e->Edit14->lastRefusal(), "");
    clickInto(e->Edit4);
    EXPECT_EQ(e->Edit10->text(), "2,345.60");
    EXPECT_EQ(e->Edit14->text(), "1,234.88");
    QTest::mouseClick(e->BitBtn2, Qt::LeftButton);
    settle();
    EXPECT_DOUBLE_EQ(stored(1, "price").toDouble(), 2345.6);
    EXPECT_DOUBLE_EQ(stored(1, "costprice").toDouble(), 1234.875);
    EXPECT_DOUBLE_EQ(stored(1, "width").toDouble(), 12345);
}

TEST_F(GoodsEditor, TheEditorAsAShopSeesIt) {
    // The goods list's captions as the program ships them: the operator has no configuration of his own.
    data().execute("delete from aa_stafflvcfg");
    addGoods(1, "CP0001", "不锈钢管", "goodsmodal='DN20', unit_name='米', goodstypeid=2, price2=1.8");
    data().execute("insert into aa_goodsprice(goodspriceid,goodsid,companyid,price,remark) "
                   "values(1,1,5,1.35,'老客户')");
    loadRows();
    rows.first();
    auto e = editor(1);
    EXPECT_EQ(e->Box_Goodstype->text(), "钢管");
    EXPECT_EQ(e->FDM_Detail1.rowCount(), 1);
    // Every label of the header and of "基本信息" has its caption.
    QStringList labels;
    for (QWidget* panel : {static_cast<QWidget*>(e->Panel_Top), e->TabSheet1})
        for (const QLabel* label : panel->findChildren<QLabel*>())
            if (label->objectName() != QLatin1String("LB_UpdateLog"))
                labels << label->text();
    const QStringList captions = {
        "产品名称：", "助记码：",  "产品编号：", "规格型号：", "原厂编号：", "类别：",     "材质：",
        "产地：",     "单位：",    "品牌：",     "颜色：",     "存放仓库：", "包装方式：", "批准文号：",
        "保质期：",   "单价1：",   "单价2：",    "单价3：",    "单价4：",    "单价5：",    "单价6：",
        "成本价：",   "宽：",      "高：",       "单重：",     "条码：",     "自定义1：",  "自定义2：",
        "自定义3：",  "自定义4：", "自定义5：",  "自定义6：",  "备注："};
    EXPECT_EQ(labels, captions);
    // Set to look at the window under a display: KVX_SHOW_SECONDS=8 test_goods --gtest_filter=*AsAShop*
    if (const int seconds = qEnvironmentVariableIntValue("KVX_SHOW_SECONDS"); seconds > 0) {
        QTest::qWait(seconds * 500);
        e->PageControl1->setCurrentWidget(e->TabSheet3);
        QTest::qWait(seconds * 500);
    }
}

} // namespace
