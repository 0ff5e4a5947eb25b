/*
 * Builds the staff dialog, fills its boxes from a loaded member and turns them back into a save
 * job. RecordLoader supplies the query for the member, ShowStaff copies the row in FDM_Edit1 into
 * the boxes, and StartOwnLoads fetches the rights rows on a worker that hands them to ShowRights.
 * BuildSave then reads the boxes through BoxValues, compares them with FDM_Edit1, brings the
 * grid's changes into FDM_Right and returns either a refusal or a job that writes. FDM_Edit1 and
 * FDM_Right must therefore hold the loaded state until the save is built.
 */
#include "masterdata/AA_StaffEdit1.h"

#include "core/AppGlobals.h"
#include "core/DateRoutines.h"
#include "core/LoadQuery.h"
#include "core/MyAnonymousProcedure.h"
#include "core/Rights.h"
#include "masterdata/RightsGrid.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FixedDialog.h"
#include "platform/ui/GridView.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/PopupEdit.h"
#include "shell/AA_OneQuery.h"
#include "shell/GridRoutines.h"
#include "shell/TableCopy.h"
#include "shell/lists/EditorBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The staff list passes the same text in its setup, so a change here has to be made there too if
// the two are to stay equal.
const QString StaffGridName = QStringLiteral("员工目录主项");
const QString RightsTabRight = QStringLiteral("0102003");

ui::DateBox* newDate(QWidget* parent, const char* name) {
    auto* box = new ui::DateBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Makes an editable combo, so a stored value that is not among the items can still be shown with
// setEditText and read back with currentText.
QComboBox* newCombo(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // Without NoInsert, Qt's default policy would append whatever the user types to the list when
    // Enter is pressed.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    return box;
}

QCheckBox* newFlag(QWidget* parent, const char* name, const char* caption, bool marked = false) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QLatin1String(name));
    if (marked)
        box->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    return box;
}

// The list is built on the first call and lives until the program ends, which is what makes
// returning a reference valid.
const QStringList& educationItems() {
    static const QStringList items = {"小学", "中学", "高中", "技校", "中专",
                                      "大专", "本科", "硕士", "博士", "其它"};
    return items;
}

} // namespace

// Members are initialised in the order the header declares them, whatever the order written here.
// A parent must therefore be declared before its children: Panel_Top before Label1, TabSheet2
// before StringGrid1, PL_OneQuery before Frm_AA_OneQuery1. CB_DL takes Panel_Right as its parent,
// which works because the base class is constructed first. The two tab sheets start without a
// parent and get one from addTab.
TFrm_AA_StaffEdit1::TFrm_AA_StaffEdit1(QWidget* owner)
    : TMasterEditFrame("003", QStringLiteral("staffid"), owner), Panel_Top(new QWidget(this)),
      Label1(NewBoxLabel(Panel_Top, "Label1", "员工姓名：")), Edit1(NewTextBox(Panel_Top, "Edit1", 200)),
      Label2(NewBoxLabel(Panel_Top, "Label2", "助记码：")), Edit2(NewTextBox(Panel_Top, "Edit2", 200)),
      Label3(NewBoxLabel(Panel_Top, "Label3", "员工编号：")), Edit3(NewTextBox(Panel_Top, "Edit3", 50)),
      Label4(NewBoxLabel(Panel_Top, "Label4", "联系电话：")), Edit4(NewTextBox(Panel_Top, "Edit4", 100)),
      PageControl1(new QTabWidget(this)), TabSheet1(new QWidget), TabSheet2(new QWidget),
      Label5(NewBoxLabel(TabSheet1, "Label5", "出生日期：")), Edit_D1(newDate(TabSheet1, "Edit_D1")),
      Label6(NewBoxLabel(TabSheet1, "Label6", "性别：")),
      Box_Sex(newCombo(TabSheet1, "Box_Sex",
                       {QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("未知")})),
      Label7(NewBoxLabel(TabSheet1, "Label7", "籍贯：")), Edit5(NewTextBox(TabSheet1, "Edit5", 50)),
      Label8(NewBoxLabel(TabSheet1, "Label8", "学历：")), Box_EDU(newCombo(TabSheet1, "Box_EDU", {})),
      Label9(NewBoxLabel(TabSheet1, "Label9", "专业：")), Edit6(NewTextBox(TabSheet1, "Edit6", 50)),
      Label10(NewBoxLabel(TabSheet1, "Label10", "毕业院校：")), Edit7(NewTextBox(TabSheet1, "Edit7", 50)),
      Label11(NewBoxLabel(TabSheet1, "Label11", "职务：")), Edit8(NewTextBox(TabSheet1, "Edit8", 50)),
      Label12(NewBoxLabel(TabSheet1, "Label12", "部门：")), Box_Department(new ui::PopupEdit(TabSheet1)),
      Label13(NewBoxLabel(TabSheet1, "Label13", "入职日期：")), Edit_D2(newDate(TabSheet1, "Edit_D2")),
      Label14(NewBoxLabel(TabSheet1, "Label14", "离职日期：")), Edit_D3(newDate(TabSheet1, "Edit_D3")),
      Label15(NewBoxLabel(TabSheet1, "Label15", "身份证号：")), Edit9(NewTextBox(TabSheet1, "Edit9", 50)),
      Label16(NewBoxLabel(TabSheet1, "Label16", "邮编：")), Edit10(NewTextBox(TabSheet1, "Edit10", 50)),
      Label17(NewBoxLabel(TabSheet1, "Label17", "地址：")), Edit11(NewTextBox(TabSheet1, "Edit11", 50)),
      Label18(NewBoxLabel(TabSheet1, "Label18", "微信：")), Edit12(NewTextBox(TabSheet1, "Edit12", 50)),
      Label19(NewBoxLabel(TabSheet1, "Label19", "邮箱：")), Edit13(NewTextBox(TabSheet1, "Edit13", 50)),
      Label20(NewBoxLabel(TabSheet1, "Label20", "QQ：")), Edit14(NewTextBox(TabSheet1, "Edit14", 50)),
      Label21(NewBoxLabel(TabSheet1, "Label21", "备注：")), Memo1(new ui::MemoEdit(TabSheet1)),
      CB_LZ(newFlag(TabSheet1, "CB_LZ", "离职标志")), CB_DL(newFlag(Panel_Right, "CB_DL", "登陆标志", true)),
      CB_ZG(newFlag(TabSheet1, "CB_ZG", "主管标志")), CB_KJ(newFlag(TabSheet1, "CB_KJ", "会计标志")),
      CB_SKR(newFlag(TabSheet1, "CB_SKR", "收款人标志")), CB_YWY(newFlag(TabSheet1, "CB_YWY", "业务员标志")),
      CB_GLY(newFlag(TabSheet1, "CB_GLY", "管理员标志", true)), LB_UpdateLog(new QLabel(TabSheet1)),
      StringGrid1(new TRightsGrid(TabSheet2)), AID_Right(new ui::ActivityIndicator(TabSheet2)),
      PL_OneQuery(new QWidget(this)), Frm_AA_OneQuery1(new TFrm_AA_OneQuery(PL_OneQuery)) {
    setObjectName(QStringLiteral("Frm_AA_StaffEdit1"));
    setWindowTitle(QStringLiteral("员工资料"));
    Box_Department->setObjectName(QStringLiteral("Box_Department"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaxLength(255);
    LB_UpdateLog->setObjectName(QStringLiteral("LB_UpdateLog"));
    LB_UpdateLog->setStyleSheet(QStringLiteral("color: gray"));
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));

    auto* top = new QGridLayout(Panel_Top);
    top->setContentsMargins(0, 0, 0, 0);
    AddLabelPairs(top, {{Label1, Edit1}, {Label2, Edit2}, {Label3, Edit3}, {Label4, Edit4}});
    auto* page = new QGridLayout(TabSheet1);
    AddLabelPairs(page, {{Label5, Edit_D1},
                         {Label6, Box_Sex},
                         {Label7, Edit5},
                         {Label8, Box_EDU},
                         {Label9, Edit6},
                         {Label10, Edit7},
                         {Label11, Edit8},
                         {Label12, Box_Department},
                         {Label13, Edit_D2},
                         {Label14, Edit_D3},
                         {Label15, Edit9},
                         {Label16, Edit10},
                         {Label17, Edit11},
                         {Label18, Edit12},
                         {Label19, Edit13},
                         {Label20, Edit14}});
    // Taken after the label pairs are placed, so it is the first free row. If the pairs fill rows
    // 0 to 7, rowCount gives 8: the memo goes to row 8, the flags to row 9 and the update line to
    // row 10. Pairs added later move all three down by themselves.
    const int memoRow = page->rowCount();
    page->addWidget(Label21, memoRow, 0, Qt::AlignRight | Qt::AlignTop);
    page->addWidget(Memo1, memoRow, 1, 1, 3);
    auto* flags = new QHBoxLayout;
    // CB_DL is left out because it belongs to Panel_Right and is put into that panel's layout
    // further down.
    for (QCheckBox* flag : {CB_LZ, CB_ZG, CB_KJ, CB_SKR, CB_YWY, CB_GLY})
        flags->addWidget(flag);
    flags->addStretch();
    page->addLayout(flags, memoRow + 1, 1, 1, 3);
    page->addWidget(LB_UpdateLog, memoRow + 2, 0, 1, 4);
    // Gives spare height to the memo row, so the single-line rows above keep their natural height.
    page->setRowStretch(memoRow, 1);
    PageControl1->addTab(TabSheet1, QStringLiteral("基本信息"));

    auto* rights = new QVBoxLayout(TabSheet2);
    rights->setContentsMargins(2, 2, 2, 2);
    rights->addWidget(StringGrid1, 1);
    rights->addWidget(AID_Right, 0, Qt::AlignHCenter);
    // Hidden until SetRightsBusy shows it for the time of the rights query.
    AID_Right->hide();
    PageControl1->addTab(TabSheet2, QStringLiteral("权限设置"));

    // "登陆标志" beside the buttons.
    static_cast<QVBoxLayout*>(Panel_Right->layout())->insertWidget(3, CB_DL);
    auto* left = new QVBoxLayout;
    left->addWidget(Panel_Top);
    left->addWidget(PageControl1, 1);
    auto* root = new QHBoxLayout(this);
    root->addLayout(left, 1);
    root->addWidget(Panel_Right);
    // Wide and high enough for the whole rights grid.
    ui::makeFixedDialog(this, QSize(844, 521).expandedTo(minimumSizeHint()));

    // The department picker.
    LayOutPickerPopup(PL_OneQuery, Frm_AA_OneQuery1, 400, 260);
    Box_Department->setPopupPanel(PL_OneQuery);
    // The picker is set up when the box emits initPopup, not in the constructor. It is given the
    // box itself as well as the table and key column, because the box receives the choice.
    connect(Box_Department, &ui::PopupEdit::initPopup, this, [this] {
        Frm_AA_OneQuery1->InitPicker(0, nullptr, nullptr, {}, PL_OneQuery, Box_Department,
                                     QStringLiteral("aa_department"), QStringLiteral("departmentid"),
                                     QStringLiteral("*"), {});
    });

    // editingFinished comes from Enter or from leaving the box, not from setText. ShowStaff can
    // therefore fill these boxes without starting the exit handlers, and a stored birthday is not
    // recalculated just because a record is shown.
    connect(Edit1, &QLineEdit::editingFinished, this, &TFrm_AA_StaffEdit1::Edit1Exit);
    connect(Edit2, &QLineEdit::editingFinished, this, &TFrm_AA_StaffEdit1::Edit2Exit);
    connect(Edit9, &QLineEdit::editingFinished, this, &TFrm_AA_StaffEdit1::Edit9Exit);
    PageControl1->setCurrentWidget(TabSheet1);
}

QString TFrm_AA_StaffEdit1::LabelGridName() const {
    return StaffGridName;
}

// Label1 to Label4 sit on Panel_Top and Label5 to Label21 on TabSheet1. A label placed on another
// panel is covered only if that panel is added here.
QList<QWidget*> TFrm_AA_StaffEdit1::LabelPanels() const {
    return {Panel_Top, TabSheet1};
}

// Follows the order in which the boxes are laid out and ends with the memo. The check boxes and
// the rights grid are not part of it, and a new box has to be entered here by hand.
QList<QWidget*> TFrm_AA_StaffEdit1::FocusOrder() const {
    return {Edit1,          Edit2,   Edit3,   Edit4, Edit_D1, Box_Sex, Edit5,  Box_EDU, Edit6,  Edit7, Edit8,
            Box_Department, Edit_D2, Edit_D3, Edit9, Edit10,  Edit11,  Edit12, Edit13,  Edit14, Memo1};
}

// Brings the first tab to the front when the box lies on it, since the rights tab may be covering
// it. Boxes on Panel_Top are outside the tabs and need no switch.
void TFrm_AA_StaffEdit1::RevealBox(QWidget* box) {
    if (TabSheet1->isAncestorOf(box))
        PageControl1->setCurrentWidget(TabSheet1);
}

// The lambda captures nothing and gets table and key as arguments, so it does not touch the dialog
// or its widgets wherever it is run.
TMasterEditFrame::RecordReader TFrm_AA_StaffEdit1::RecordLoader() const {
    return [](db::MemTable& target, qint64 key) { LoadStaffRecord(target, key); };
}

// Prepares what only this editor has: the education list, the access to the flag and the tab, and
// the rights rows. The rights are loaded even when the tab is hidden, because BuildSave checks
// FDM_Right and passes it to the save request in every case.
void TFrm_AA_StaffEdit1::StartOwnLoads() {
    // Clearing first keeps a second call from doubling the items. Filling an empty editable combo
    // also selects its first item and so replaces the edit text; the member's education has to be
    // written by ShowStaff after this, or it would be lost.
    Box_EDU->clear();
    Box_EDU->addItems(educationItems());
    // Only an administrator changes the administrator flag; the rights tab also shows to the holders
    // of 权限设置/新增.
    CB_GLY->setEnabled(IsAdministrator());
    // setTabVisible only hides the tab. The page stays in the tab widget, so indexOf still finds
    // it and the grid can be filled as usual.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), HasRight(RightsTabRight));
    // The grid has to be built before the worker starts, because ShowRights loads the rows into
    // it.
    StringGrid1->BuildRightsGrid();
    // RecordId is copied into the lambda, so the worker does not read a member of the dialog that
    // could change meanwhile.
    StartWorker(this, [key = RecordId](Worker<TFrm_AA_StaffEdit1>& w) {
        // Kept in a named local so that the busy state spans the query and the hand-over to
        // ShowRights.
        const auto busy = w.during([](TFrm_AA_StaffEdit1& e) { e.SetRightsBusy(true); },
                                   [](TFrm_AA_StaffEdit1& e) { e.SetRightsBusy(false); });
        // Held by a shared pointer because both the worker and the step that shows the rows use
        // the table; it lives until the last of them lets go.
        auto rows = std::make_shared<db::MemTable>();
        LoadQuery(*rows, QueryMode::AllRows, "xt_authoritydetail", "authoritydetailid,staffid,tablecode",
                  "tablecode asc", 1, SqlText::equals(QStringLiteral("staffid"), key));
        w.sync(&TFrm_AA_StaffEdit1::ShowRights, rows);
    });
}

void TFrm_AA_StaffEdit1::SetRightsBusy(bool busy) {
    ShowActivityIndicator(AID_Right, busy);
}

// Copies the rows into FDM_Right first, since the grid is loaded from that table and BuildSave
// later reads the same one.
void TFrm_AA_StaffEdit1::ShowRights(const std::shared_ptr<db::MemTable>& rows) {
    CopyMemTable(*rows, FDM_Right);
    StringGrid1->LoadStaffRights(FDM_Right);
    KeepEnteredValues(StringGrid1);
}

// Mode 0 empties the boxes for a new member; any other mode fills them from the current row of
// FDM_Edit1. A new field needs a line in both branches and one in BoxValues under the same column
// name. If the emptying is forgotten, the previous member's value stays in the box for the next
// new one.
void TFrm_AA_StaffEdit1::ShowStaff(int mode) {
    const QList<QLineEdit*> texts = {Edit2, Edit3,  Edit4,  Edit5,  Edit6,  Edit7, Edit8,
                                     Edit9, Edit10, Edit11, Edit12, Edit13, Edit14};
    if (mode == 0) {
        // Drops the key of a member shown before, so the blank form is not tied to an existing
        // row.
        RecordId = 0;
        // The preset name serves one new member: it is cleared after use, so a further call with
        // mode 0 starts with an empty name. PresetDepartmentName is not cleared and is offered
        // again each time.
        Edit1->setText(PresetName);
        PresetName.clear();
        for (QLineEdit* box : texts)
            box->clear();
        // The combo was filled in the constructor and so has its first item selected. Without this
        // line a new member would start with 男.
        Box_Sex->setEditText({});
        Box_EDU->setEditText({});
        Memo1->setText({});
        Box_Department->setTag(0);
        Box_Department->setText(PresetDepartmentName);
        for (ui::DateBox* box : {Edit_D1, Edit_D2, Edit_D3})
            box->clear();
        // CB_DL and CB_SKR are missing from this list because they start ticked: a new member may
        // log in and counts as payee unless the user changes it.
        for (QCheckBox* flag : {CB_LZ, CB_ZG, CB_KJ, CB_YWY, CB_GLY})
            flag->setChecked(false);
        CB_DL->setChecked(true);
        CB_SKR->setChecked(true);
        LB_UpdateLog->hide();
        return;
    }
    const StaffValues v = StaffValuesOf(FDM_Edit1);
    Edit1->setText(v.text("name"));
    Edit2->setText(v.text("namecode"));
    Edit3->setText(v.text("tablecode"));
    Edit4->setText(v.text("phone"));
    Edit_D1->setDateText(v.text("birthday"));
    Box_Sex->setEditText(v.text("sex"));
    Edit5->setText(v.text("place"));
    Box_EDU->setEditText(v.text("education"));
    Edit6->setText(v.text("professional"));
    Edit7->setText(v.text("school"));
    Edit8->setText(v.text("job"));
    // The tag is reset together with the text. What gets saved is the text alone, which BoxValues
    // stores as department_name.
    Box_Department->setTag(0);
    Box_Department->setText(v.text("department_name"));
    Edit_D2->setDateText(v.text("entrydate"));
    Edit_D3->setDateText(v.text("leavedate"));
    Edit9->setText(v.text("idcard"));
    Edit10->setText(v.text("zip"));
    Edit11->setText(v.text("adr"));
    Edit12->setText(v.text("wxcode"));
    Edit13->setText(v.text("e_mail"));
    Edit14->setText(v.text("qq"));
    Memo1->setText(v.text("remark"));
    // The column name reads the opposite way to its meaning here: useflag true ticks 离职标志, so it
    // marks a member who has left, not one in use.
    CB_LZ->setChecked(v.flag("useflag"));
    CB_DL->setChecked(v.flag("loginflag"));
    CB_ZG->setChecked(v.flag("zg_flag"));
    CB_KJ->setChecked(v.flag("kj_flag"));
    CB_SKR->setChecked(v.flag("sk_flag"));
    CB_YWY->setChecked(v.flag("ywy_flag"));
    CB_GLY->setChecked(v.flag("gly_flag"));
    // Without a current row there is no update to report, so the line is emptied and hidden. The
    // format has no AM/PM mark, so hh counts 24 hours and seven minutes past two in the afternoon
    // shows as 14:07.
    const bool stored = FDM_Edit1.isActive() && FDM_Edit1.currentRow() >= 0;
    LB_UpdateLog->setText(stored ? FDM_Edit1.text(QStringLiteral("updateop")) + QStringLiteral("最后更新于") +
                                       FDM_Edit1.dateTime(QStringLiteral("updatetime"))
                                           .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                 : QString());
    LB_UpdateLog->setVisible(stored);
}

// Collects every box, changed or not, with the texts as typed and untrimmed. The column names must
// match those ShowStaff reads; otherwise a value would be compared with, and saved to, a different
// column from the one it was shown from.
StaffValues TFrm_AA_StaffEdit1::BoxValues() const {
    StaffValues v;
    const QList<std::pair<const char*, QString>> texts = {{"name", Edit1->text()},
                                                          {"namecode", Edit2->text()},
                                                          {"tablecode", Edit3->text()},
                                                          {"phone", Edit4->text()},
                                                          {"birthday", Edit_D1->dateText()},
                                                          {"sex", Box_Sex->currentText()},
                                                          {"place", Edit5->text()},
                                                          {"education", Box_EDU->currentText()},
                                                          {"professional", Edit6->text()},
                                                          {"school", Edit7->text()},
                                                          {"job", Edit8->text()},
                                                          {"department_name", Box_Department->text()},
                                                          {"entrydate", Edit_D2->dateText()},
                                                          {"leavedate", Edit_D3->dateText()},
                                                          {"idcard", Edit9->text()},
                                                          {"zip", Edit10->text()},
                                                          {"adr", Edit11->text()},
                                                          {"wxcode", Edit12->text()},
                                                          {"e_mail", Edit13->text()},
                                                          {"qq", Edit14->text()},
                                                          {"remark", Memo1->text()}};
    for (const auto& [column, text] : texts)
        v.texts.insert(QLatin1String(column), text);
    const QList<std::pair<const char*, QCheckBox*>> flags = {
        {"useflag", CB_LZ},  {"loginflag", CB_DL}, {"zg_flag", CB_ZG},  {"kj_flag", CB_KJ},
        {"sk_flag", CB_SKR}, {"ywy_flag", CB_YWY}, {"gly_flag", CB_GLY}};
    for (const auto& [column, box] : flags)
        v.flags.insert(QLatin1String(column), box->isChecked());
    return v;
}

// Reads widgets and therefore has to run on the interface thread. The job it returns holds only
// copies, so it can run elsewhere and later edits in the boxes do not alter it.
TMasterEditFrame::SaveJob TFrm_AA_StaffEdit1::BuildSave() {
    const bool update = SaveMode == 2;
    const StaffValues boxes = BoxValues();
    // For a new member there is no stored state, so the boxes are compared with an empty
    // StaffValues.
    const StaffValues stored = update ? StaffValuesOf(FDM_Edit1) : StaffValues{};
    // A refusal is itself a job: it writes nothing and returns its message as the result. The
    // message is captured by value because the parameter is only a reference that ends with the
    // call.
    auto refuse = [](const QString& message) { return [message](db::MemTable&) { return message; }; };
    // Only a change of the flag is refused, not its presence. With stored true and box true an
    // ordinary operator may still save other fields of an administrator; with stored false and box
    // true the save is refused. The test does not depend on CB_GLY being disabled.
    if (!IsAdministrator() && boxes.flag("gly_flag") != stored.flag("gly_flag"))
        return refuse(AdministratorFlagRefusal());
    // Must come before the next check: RightsBeyondOperator and the save request look at
    // FDM_Right, so ticks that are still only in the grid would be neither checked nor saved.
    if (StringGrid1->CountChangedRights())
        StringGrid1->SyncRightsTable(FDM_Right);
    if (const QStringList beyond = RightsBeyondOperator(FDM_Right); !beyond.isEmpty())
        return refuse(GrantRefusal(beyond));
    // Key 0 stands for a member that does not exist yet, whatever RecordId holds.
    const qint64 id = update ? RecordId : 0;
    const SaveRequest request = BuildStaffSaveRequest(id, boxes, stored, FDM_Right,
                                                      QDateTime::currentDateTime(), CurrentOperatorName);
    return [request, boxes, id](db::MemTable& out) {
        // A captured value is const inside the lambda, so the key is copied into a local that
        // RunStaffSave can be given; each run starts again from the original id.
        qint64 key = id;
        return RunStaffSave(request, boxes, key, out);
    };
}

void TFrm_AA_StaffEdit1::Edit1Exit() {
    FillInitials(Edit1, Edit2);
}

// Makes the same call as Edit1Exit, so leaving either box applies one rule to the name and
// mnemonic pair.
void TFrm_AA_StaffEdit1::Edit2Exit() {
    FillInitials(Edit1, Edit2);
}

// Takes the birthday from the identity number. An empty result leaves the date alone, but a number
// that yields a date replaces one typed by hand.
void TFrm_AA_StaffEdit1::Edit9Exit() {
    const QString birth = BirthDateFromIdNumber(Edit9->text().trimmed());
    if (!birth.isEmpty())
        Edit_D1->setDateText(birth);
}

// The editor lives on the stack and exec returns only when it is closed. Mode, opener and presets
// have to be set before exec, as nothing after it can reach the open dialog.
void OpenStaffEditor(QWidget* owner, ui::GridView* opener, int openMode, const QString& presetName,
                     qint64 presetDepartmentId, const QString& presetDepartmentName) {
    TFrm_AA_StaffEdit1 editor(owner);
    editor.OpenMode = openMode;
    editor.OpenerView = opener;
    editor.PresetName = presetName;
    editor.PresetDepartmentId = presetDepartmentId;
    editor.PresetDepartmentName = presetDepartmentName;
    if (openMode == 1)
        editor.BitBtn1->hide();
    editor.exec();
}
