/*
 * Edits one customer record by moving values between the boxes and a CustomerValues struct.
 * ShowCustomer fills the boxes from the presets or from the loaded record in FDM_Edit1, BoxValues
 * reads them back, and BuildSave packs the result into a job that inserts or updates. The category
 * tree is read by a worker and handed back through sync, while the region picker is set up each
 * time its pop-up opens. The category is kept as an id in its box's tag, the region as plain text.
 */
#include "masterdata/AA_CompanyEdit1.h"

#include "core/AppGlobals.h"
#include "core/LoadQuery.h"
#include "core/MyAnonymousProcedure.h"
#include "note/CustomerPricePolicy.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/FixedDialog.h"
#include "platform/ui/GridView.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/PopupEdit.h"
#include "shell/AA_OneQuery.h"
#include "shell/CategoryTree.h"
#include "shell/FlatButton.h"
#include "shell/GridRoutines.h"
#include "shell/lists/CategoryPopup.h"
#include "shell/lists/EditorBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The same text stands in the customer list's setup, so changing it here alone leaves the two
// windows naming different grids.
const QString GridName = QStringLiteral("客户目录主项");
const QString PopupHint = QStringLiteral("下拉选择或双击删除");

ui::PopupEdit* newPopupBox(QWidget* parent, const char* name) {
    auto* box = new ui::PopupEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setPlaceholderText(PopupHint);
    box->setClearOnDoubleClick(true);
    return box;
}

} // namespace

// Members are initialised in the order the header declares them, not in the order written here, so
// a panel must be declared before the labels and boxes that take it as parent. TabSheet1 starts
// without a parent and gets one from addTab.
TFrm_AA_CompanyEdit1::TFrm_AA_CompanyEdit1(QWidget* owner)
    : TMasterEditFrame("005", QStringLiteral("companyid"), owner), Panel_Top(new QWidget(this)),
      Label11(NewBoxLabel(Panel_Top, "Label11", "客户名称：")), Edit1(NewTextBox(Panel_Top, "Edit1", 200)),
      Label14(NewBoxLabel(Panel_Top, "Label14", "助记码：")), Edit2(NewTextBox(Panel_Top, "Edit2", 200)),
      Label1(NewBoxLabel(Panel_Top, "Label1", "客户编号：")), Edit3(NewTextBox(Panel_Top, "Edit3", 50)),
      Label2(NewBoxLabel(Panel_Top, "Label2", "联系电话：")), Edit4(NewTextBox(Panel_Top, "Edit4", 100)),
      PageControl1(new QTabWidget(this)), TabSheet1(new QWidget),
      Label3(NewBoxLabel(TabSheet1, "Label3", "类别：")),
      Box_Goodstype(newPopupBox(TabSheet1, "Box_Goodstype")),
      Label4(NewBoxLabel(TabSheet1, "Label4", "联系人：")), Edit5(NewTextBox(TabSheet1, "Edit5", 50)),
      Label5(NewBoxLabel(TabSheet1, "Label5", "微信：")), Edit6(NewTextBox(TabSheet1, "Edit6", 50)),
      Label6(NewBoxLabel(TabSheet1, "Label6", "邮编：")), Edit7(NewTextBox(TabSheet1, "Edit7", 10)),
      Label7(NewBoxLabel(TabSheet1, "Label7", "地址：")), Edit8(NewTextBox(TabSheet1, "Edit8", 100)),
      Label9(NewBoxLabel(TabSheet1, "Label9", "网址：")), Edit9(NewTextBox(TabSheet1, "Edit9", 50)),
      Label10(NewBoxLabel(TabSheet1, "Label10", "邮箱：")), Edit10(NewTextBox(TabSheet1, "Edit10", 50)),
      Label12(NewBoxLabel(TabSheet1, "Label12", "QQ：")), Edit11(NewTextBox(TabSheet1, "Edit11", 50)),
      Label8(NewBoxLabel(TabSheet1, "Label8", "客户区域：")), Box_Carea(newPopupBox(TabSheet1, "Box_Carea")),
      Label13(NewBoxLabel(TabSheet1, "Label13", "折扣：")), Edit12(new ui::NumberEdit(TabSheet1)),
      Label15(NewBoxLabel(TabSheet1, "Label15", "使用价格：")), Box_Useprice(new QComboBox(TabSheet1)),
      Label21(NewBoxLabel(TabSheet1, "Label21", "备注：")), Memo1(new ui::MemoEdit(TabSheet1)),
      CheckBox1(new QCheckBox(QStringLiteral("停用标志："), TabSheet1)), LB_UpdateLog(new QLabel(TabSheet1)),
      AID_Tree(new ui::ActivityIndicator(Panel_Right)), PL_TreeView(new QWidget(this)),
      TreeView1(new QTreeWidget(PL_TreeView)), SpBtClear(NewFlatButton(PL_TreeView, "SpBtClear", "清空数据")),
      SpBtClose(NewFlatButton(PL_TreeView, "SpBtClose", "退出")), PL_OneQuery(new QWidget(this)),
      Frm_AA_OneQuery1(new TFrm_AA_OneQuery(PL_OneQuery)) {
    setObjectName(QStringLiteral("Frm_AA_CompanyEdit1"));
    setWindowTitle(QStringLiteral("客户资料"));
    Edit3->setPlaceholderText(QStringLiteral("客户编号为空，保存新增时系统自动编号"));
    Edit12->setObjectName(QStringLiteral("Edit12"));
    // The ratio display format of the settings (never a thousands separator); a discount takes the places
    // its column keeps.
    ApplyDisplayFormatToEdit(NumberKind::Ratio, Edit12);
    Box_Useprice->setObjectName(QStringLiteral("Box_Useprice"));
    Box_Useprice->setMaxVisibleItems(10);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaxLength(255);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setLayoutDirection(Qt::RightToLeft);
    LB_UpdateLog->setObjectName(QStringLiteral("LB_UpdateLog"));
    LB_UpdateLog->setStyleSheet(QStringLiteral("color: gray"));

    auto* top = new QGridLayout(Panel_Top);
    top->setContentsMargins(0, 0, 0, 0);
    AddLabelPairs(top, {{Label11, Edit1}, {Label14, Edit2}, {Label1, Edit3}, {Label2, Edit4}});
    auto* page = new QGridLayout(TabSheet1);
    AddLabelPairs(page, {{Label3, Box_Goodstype},
                         {Label4, Edit5},
                         {Label5, Edit6},
                         {Label6, Edit7},
                         {Label7, Edit8},
                         {Label9, Edit9},
                         {Label10, Edit10},
                         {Label12, Edit11},
                         {Label8, Box_Carea},
                         {Label13, Edit12},
                         {Label15, Box_Useprice}});
    // Read after the label pairs are in place, so the memo, the flag and the update line fall
    // below them however many pairs there are.
    const int memoRow = page->rowCount();
    page->addWidget(Label21, memoRow, 0, Qt::AlignRight | Qt::AlignTop);
    page->addWidget(Memo1, memoRow, 1, 1, 3);
    page->addWidget(CheckBox1, memoRow + 1, 0, Qt::AlignRight);
    page->addWidget(LB_UpdateLog, memoRow + 2, 0, 1, 4);
    // The memo row takes the spare height, which keeps the rows of single-line boxes compact.
    page->setRowStretch(memoRow, 1);
    PageControl1->addTab(TabSheet1, QStringLiteral("基本信息"));

    // The cast is unchecked: Panel_Right must already have a layout, and it must be a QVBoxLayout.
    static_cast<QVBoxLayout*>(Panel_Right->layout())->addWidget(AID_Tree, 0, Qt::AlignHCenter);
    AID_Tree->hide();
    auto* left = new QVBoxLayout;
    left->addWidget(Panel_Top);
    left->addWidget(PageControl1, 1);
    auto* root = new QHBoxLayout(this);
    root->addLayout(left, 1);
    root->addWidget(Panel_Right);

    // The category pop-up.
    ConnectCategoryPopup(Box_Goodstype, {PL_TreeView, TreeView1, SpBtClear, SpBtClose}, Edit5, 300, 320);

    // The region pop-up.
    LayOutPickerPopup(PL_OneQuery, Frm_AA_OneQuery1, 400, 260);
    Box_Carea->setPopupPanel(PL_OneQuery);
    // The picker is set up on each opening, with the region table, its key column and the box that
    // receives the choice.
    connect(Box_Carea, &ui::PopupEdit::initPopup, this, [this] {
        Frm_AA_OneQuery1->InitPicker(0, nullptr, nullptr, {}, PL_OneQuery, Box_Carea,
                                     QStringLiteral("aa_carea"), QStringLiteral("careaid"),
                                     QStringLiteral("*"), {});
    });

    // editingFinished comes on Return as well as on loss of focus, so these handlers can run more
    // than once for the same text.
    connect(Edit1, &QLineEdit::editingFinished, this, &TFrm_AA_CompanyEdit1::Edit1Exit);
    connect(Edit2, &QLineEdit::editingFinished, this, &TFrm_AA_CompanyEdit1::Edit2Exit);
    ui::makeFixedDialog(this, {844, 521});
}

QString TFrm_AA_CompanyEdit1::LabelGridName() const {
    return GridName;
}

QList<QWidget*> TFrm_AA_CompanyEdit1::LabelPanels() const {
    return {Panel_Top, TabSheet1};
}

QList<QWidget*> TFrm_AA_CompanyEdit1::FocusOrder() const {
    return {Edit1, Edit2, Edit3,  Edit4,  Box_Goodstype, Edit5,  Edit6,        Edit7,
            Edit8, Edit9, Edit10, Edit11, Box_Carea,     Edit12, Box_Useprice, Memo1};
}

// A box on a hidden tab page cannot take the focus, so its page is brought to the front first.
// Boxes in Panel_Top lie outside the tabs and need nothing.
void TFrm_AA_CompanyEdit1::RevealBox(QWidget* box) {
    if (TabSheet1->isAncestorOf(box))
        PageControl1->setCurrentWidget(TabSheet1);
}

// The reader captures nothing from the window; it gets the key and the target table as arguments,
// and so does not depend on the boxes or on RecordId.
TMasterEditFrame::RecordReader TFrm_AA_CompanyEdit1::RecordLoader() const {
    return [](db::MemTable& target, qint64 key) {
        LoadQuery(target, QueryMode::AllRows, CustomerJoinFrom, CustomerJoinFields, "companyid asc", 1,
                  SqlText::equals(QStringLiteral("companyid"), key));
    };
}

// Loads the category rows in a worker, with the tree's indicator switched on and off through the
// during pair. Widgets are touched only in the steps passed to the worker object, not in the
// worker body itself.
void TFrm_AA_CompanyEdit1::StartOwnLoads() {
    StartWorker(this, [](Worker<TFrm_AA_CompanyEdit1>& w) {
        const auto busy = w.during([](TFrm_AA_CompanyEdit1& e) { e.SetTreeBusy(true); },
                                   [](TFrm_AA_CompanyEdit1& e) { e.SetTreeBusy(false); });
        // Shared ownership keeps the rows alive until both the worker body and the
        // ShowCategoryTree step have let go of them.
        auto rows = std::make_shared<db::MemTable>();
        LoadQuery(*rows, QueryMode::AllRows, "aa_companytype", "*", "tablecode asc", 1, {});
        w.sync(&TFrm_AA_CompanyEdit1::ShowCategoryTree, rows);
    });
}

void TFrm_AA_CompanyEdit1::SetTreeBusy(bool busy) {
    ShowActivityIndicator(AID_Tree, busy);
}

void TFrm_AA_CompanyEdit1::ShowCategoryTree(const std::shared_ptr<db::MemTable>& rows) {
    BuildCategoryTree(*rows, true, TreeView1, QStringLiteral("companytypeid"));
}

// Fills every box for the given mode: 0 starts a new customer from the presets, anything else
// shows the record in FDM_Edit1. Both branches have to set the same boxes, because whatever one of
// them skips keeps the value of the customer shown before.
void TFrm_AA_CompanyEdit1::ShowCustomer(int mode) {
    // Emptied first, as this method can run again in the same window and the policy names would
    // otherwise pile up.
    Box_Useprice->clear();
    Box_Useprice->addItems(PricePolicyNames());
    if (mode == 0) {
        Edit1->setText(PresetName);
        // The preset name serves one new record only, while the preset category stays for later
        // ones: a second new customer in the same window starts with a blank name but the same
        // category.
        PresetName.clear();
        for (QLineEdit* box : {Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11})
            box->clear();
        Box_Carea->clearValue();
        Memo1->setText({});
        // A new customer starts with a discount of 1 and the first price policy.
        Edit12->setExactValue(1);
        Box_Useprice->setCurrentIndex(0);
        CheckBox1->setChecked(false);
        Box_Goodstype->setTag(PresetCategoryId);
        Box_Goodstype->setText(PresetCategoryName);
        LB_UpdateLog->hide();
        return;
    }
    const CustomerValues v = CustomerValuesOf(FDM_Edit1);
    Edit1->setText(v.name);
    Edit2->setText(v.namecode);
    Edit3->setText(v.tablecode);
    Edit4->setText(v.phone);
    Box_Goodstype->setTag(v.companytypeid);
    // The category name is a joined column, so it is read only when there is a current row and the
    // field exists; otherwise the box stays blank while the tag still holds the id.
    Box_Goodstype->setText(FDM_Edit1.isActive() && FDM_Edit1.currentRow() >= 0 &&
                                   FDM_Edit1.hasField(QStringLiteral("by_companytype"))
                               ? FDM_Edit1.text(QStringLiteral("by_companytype"))
                               : QString());
    Edit5->setText(v.linkman);
    Edit6->setText(v.wxcode);
    Edit7->setText(v.zip);
    Edit8->setText(v.adr);
    Edit9->setText(v.url);
    Edit10->setText(v.e_mail);
    Edit11->setText(v.qq);
    // The region is saved by its name alone: BoxValues reads the text and not the tag, so no id is
    // needed here.
    Box_Carea->setTag(0);
    Box_Carea->setText(v.carea_name);
    Edit12->setExactValue(v.disc);
    // An index outside the policy list shows no choice. With three policies, a stored 2 selects
    // the last one and a stored 3 gives -1.
    Box_Useprice->setCurrentIndex(v.useprice >= 0 && v.useprice < Box_Useprice->count() ? v.useprice : -1);
    Memo1->setText(v.remark);
    CheckBox1->setChecked(v.useflag);
    const bool stored = FDM_Edit1.isActive() && FDM_Edit1.currentRow() >= 0;
    LB_UpdateLog->setText(stored ? FDM_Edit1.text(QStringLiteral("updateop")) + QStringLiteral("最后更新于") +
                                       FDM_Edit1.text(QStringLiteral("updatetime"))
                                 : QString());
    LB_UpdateLog->setVisible(stored);
}

// The counterpart of ShowCustomer: a field added to CustomerValues has to be handled in both, or a
// save will not carry what the user sees.
CustomerValues TFrm_AA_CompanyEdit1::BoxValues() const {
    CustomerValues v;
    v.name = Edit1->text();
    v.namecode = Edit2->text();
    v.tablecode = Edit3->text();
    v.phone = Edit4->text();
    v.companytypeid = Box_Goodstype->tag();
    v.linkman = Edit5->text();
    v.wxcode = Edit6->text();
    v.zip = Edit7->text();
    v.adr = Edit8->text();
    v.url = Edit9->text();
    v.e_mail = Edit10->text();
    v.qq = Edit11->text();
    v.carea_name = Box_Carea->text();
    v.disc = Edit12->exactValue();
    // A combo box without a choice reports -1, which is stored as 0, the first policy.
    v.useprice = std::max(0, Box_Useprice->currentIndex());
    v.remark = Memo1->text();
    v.useflag = CheckBox1->isChecked();
    return v;
}

// Reads the boxes now and returns a job that works only on copies, so typing after this point does
// not change what is saved. Time and operator are also fixed here, not when the job runs.
TMasterEditFrame::SaveJob TFrm_AA_CompanyEdit1::BuildSave() {
    // Takes over a discount that is still being typed, before BoxValues reads the number.
    Edit12->interpretText();
    const CustomerValues boxes = BoxValues();
    const SaveStamp stamp{QDateTime::currentDateTime(), CurrentOperatorName};
    // Only SaveMode 2 updates an existing record; the other modes insert.
    if (SaveMode != 2)
        return [boxes, stamp](db::MemTable& stored) { return InsertCustomer(boxes, stamp, stored); };
    // The update also gets the values as they were loaded and the record id, both captured now, so
    // it can tell the old state from the new without going back to FDM_Edit1.
    return [boxes, stamp, before = CustomerValuesOf(FDM_Edit1), id = RecordId](db::MemTable& stored) {
        return UpdateCustomer(id, boxes, before, stamp, stored);
    };
}

// The upper-casing comes first so that FillInitials works from the name in its final form.
void TFrm_AA_CompanyEdit1::Edit1Exit() {
    if (lower2upper)
        Edit1->setText(Edit1->text().toUpper());
    FillInitials(Edit1, Edit2);
}

void TFrm_AA_CompanyEdit1::Edit2Exit() {
    FillInitials(Edit1, Edit2);
}

void OpenCustomerEditor(QWidget* owner, ui::GridView* opener, int openMode, const QString& presetName,
                        qint64 presetCategoryId, const QString& presetCategoryName) {
    // The editor lives on the stack and is destroyed when exec returns. Mode, opener and presets
    // must be set before exec, since showing the record reads them.
    TFrm_AA_CompanyEdit1 editor(owner);
    editor.OpenMode = openMode;
    editor.OpenerView = opener;
    editor.PresetName = presetName;
    editor.PresetCategoryId = presetCategoryId;
    editor.PresetCategoryName = presetCategoryName;
    editor.exec();
}
