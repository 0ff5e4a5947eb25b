/*
 * Shows the staff as a paged list with a department tree, a search and a password reset.
 * BuildColumns turns the column configuration into SelectColumns and the grid's columns; RowSource
 * then builds the select from SelectColumns, so the configuration has to be read before the rows.
 * SearchCondition and TreeCondition narrow the query, and both rely on the alias "a" that
 * RowSource gives aa_staff. N3Click resets a password on a worker and reports through
 * ShowResetResult.
 */
#include "masterdata/Clt_StaffList.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/Rights.h"
#include "core/StaffPassword.h"
#include "core/ui/Messages.h"
#include "masterdata/AA_StaffEdit1.h"
#include "masterdata/StaffSave.h"
#include "platform/ui/GridView.h"
#include "shell/CategoryTree.h"
#include "shell/GridConfigColumns.h"
#include "shell/Main.h"
#include "shell/MenuAction.h"
#include "shell/PickerFrame.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

namespace {

const QString Caption = QStringLiteral("员工目录");
const QString Key = QStringLiteral("staffid");

// The search items and the columns each seeks the text in.
struct SearchItem {
    const char* caption;
    QStringList columns;
};

// The position in this list is the item number SearchCondition receives. The captions are built
// from the same list in the same order, so an entry can be moved without breaking the match.
const QList<SearchItem>& searchItems() {
    static const QList<SearchItem> items = {
        {"模糊查询", {"a.name", "a.namecode", "a.tablecode", "a.phone", "a.adr", "a.remark"}},
        {"按员工编号查询", {"a.tablecode"}},
        {"按员工姓名查询", {"a.name", "a.namecode"}},
        {"按联系电话查询", {"a.phone"}},
        {"按地址查询", {"a.adr"}},
        {"按备注查询", {"a.remark"}},
    };
    return items;
}

TMasterPagedList::Setup staffSetup() {
    QStringList captions;
    for (const SearchItem& item : searchItems())
        captions << QString::fromUtf8(item.caption);
    return {"003",
            QStringLiteral("aa_staff"),
            Key,
            QStringLiteral("员工目录主项"),
            QStringLiteral("部门"),
            {QStringLiteral("全部"), QStringLiteral("在职"), QStringLiteral("离职")},
            captions};
}

// The password is never listed, whatever a column configuration names.
bool selectable(const QString& column) {
    return !column.isEmpty() && column.compare(QLatin1String("loginpwd"), Qt::CaseInsensitive) != 0;
}

} // namespace

TFrm_Clt_StaffList::TFrm_Clt_StaffList(QWidget* parent)
    : TMasterPagedList(staffSetup(), parent), SelectColumns{Key} {
    setObjectName(QStringLiteral("Frm_Clt_StaffList"));
    setWindowTitle(Caption);
    // The window is created with new by ShowStaffList and frees itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // Both sizes must be known; if either is still 0, the fixed size is used.
    if (MainClientWidth > 0 && MainClientHeight > 0)
        resize(MainClientWidth, MainClientHeight);
    else
        resize(914, 518);
    const QString hint = QStringLiteral("单击右键更多操作......");
    TreeView1->setToolTip(hint);
    cxGDBTV_M->setToolTip(hint);
    N3 = NewMenuAction(AutoResfreshPop1, "N3", "重置密码");
    // After "刷新", before "导出数据".
    AutoResfreshPop1->insertAction(N8, N3);
    // N3 already stands before N8, so a separator inserted before N8 falls between the two.
    AutoResfreshPop1->insertSeparator(N8);
    TreePop1->insertSeparator(MenuItem16);
    connect(N3, &QAction::triggered, this, &TFrm_Clt_StaffList::N3Click);
}

ListSource TFrm_Clt_StaffList::RowSource() const {
    // The first entry is the key and is passed separately; mid(1) leaves it out so that it is not
    // selected twice.
    return {"aa_staff a", SqlColumns("staffid", SelectColumns.mid(1), {QStringLiteral("aa_staff")}),
            "staffid asc"};
}

// Starts again from the key alone, so columns of an earlier configuration do not linger. Rows with
// (name, empty) and (NAME, phone) give staffid, name, phone: the empty name is skipped and NAME is
// a repeat when case is ignored.
void TFrm_Clt_StaffList::BuildColumns(const db::MemTable& config) {
    SelectColumns = QStringList{Key};
    const int truecol = config.fieldIndex(QStringLiteral("s_truecolname"));
    const int bycol = config.fieldIndex(QStringLiteral("s_bycolname"));
    for (int r = 0; config.isActive() && truecol >= 0 && r < config.rowCount(); ++r) {
        for (int f : {truecol, bycol}) {
            const QString column = f >= 0 ? config.value(r, f).toString() : QString();
            if (selectable(column) && !SelectColumns.contains(column, Qt::CaseInsensitive))
                SelectColumns << column;
        }
    }
    cxGDBTV_M->setColumnConfig(GridColumnsFromConfig(config, -1));
}

SqlCondition TFrm_Clt_StaffList::SearchCondition(int item, const QString& text) const {
    // An item number outside the list gives an empty condition instead of reading past its end.
    if (item < 0 || item >= searchItems().size())
        return {};
    return AnyColumnContains(searchItems()[item].columns, text);
}

// Matches by name because staff rows carry the department as text, which is also how the staff
// editor saves it.
SqlCondition TFrm_Clt_StaffList::TreeCondition(const NODEDATA& node) const {
    return SqlText::equals(QStringLiteral("a.department_name"), node.name);
}

std::function<void(db::MemTable&)> TFrm_Clt_StaffList::TreeLoader() const {
    return [](db::MemTable& rows) {
        // useflag=0 keeps stopped departments out of the tree. The constant columns supply a
        // parent, level and code that the query does not take from the table.
        LoadQuery(rows, QueryMode::AllRows, "aa_department",
                  "departmentid,name,-1 as parentid,'' as levelcode,'' as tablecode", "name asc", 1,
                  SqlText(QStringLiteral("useflag=?"), {0}));
    };
}

void TFrm_Clt_StaffList::BuildTree(const db::MemTable& rows) {
    // One level under "全部": every department a child of the root.
    BuildCategoryTree(rows, true, TreeView1, QStringLiteral("departmentid"));
    TreeView1->expandAll();
}

void TFrm_Clt_StaffList::OpenEditor(int openMode) {
    qint64 departmentId = 0;
    QString departmentName;
    // Only a new member gets a preset. The top node stands for all departments, so with it
    // selected the department stays empty.
    if (openMode == 0)
        if (const QTreeWidgetItem* node = SelectedTreeNode(); node && node != TreeView1->topLevelItem(0)) {
            const NODEDATA data = NodeData(node);
            departmentId = data.id;
            departmentName = data.name;
        }
    OpenStaffEditor(this, cxGDBTV_M, openMode, {}, departmentId, departmentName);
}

TMasterListFrame::RowWrite TFrm_Clt_StaffList::RecordDeleter() const {
    return [](qint64 id) { return DeleteStaffMember(id); };
}

void TFrm_Clt_StaffList::N3Click() {
    if (!IsAdministrator()) {
        ShowInfo(ResetPasswordRefusalText());
        return;
    }
    // Key 0 means that no row is focused, and nothing is asked or done.
    const qint64 key = FocusedKey();
    if (key == 0)
        return;
    if (!AskYesNo(QStringLiteral("是否确定重置登陆密码为空？")))
        return;
    // The key is copied at this point, so moving the focus while the worker runs does not change
    // whose password is reset.
    StartWorker(this, [key](Worker<TFrm_Clt_StaffList>& w) {
        QString result;
        {
            // The inner block ends the wait step before the result is handed over, so the wait
            // text is not held while the message is open.
            const auto wait = w.waitStep(&TMasterListFrame::SetWaitVisible, WaitTextSaving);
            db::MemTable scratch;
            result = SetStaffPassword(&scratch, 1, {}, {}, key);
        }
        w.sync(&TFrm_Clt_StaffList::ShowResetResult, result);
    });
}

void TFrm_Clt_StaffList::ShowResetResult(const QString& result) {
    // An empty result means success; anything else is the message to show.
    ShowInfo(result.isEmpty() ? QStringLiteral("重置密码成功！") : result);
}

void ShowStaffList() {
    if (!Frm_Main)
        return;
    Frm_Main->OpenTabWindow(Caption, [](TFrm_Main&) { return new TFrm_Clt_StaffList; });
}
