/*
 * Supplies the customer-specific parts of a paged list: the joined query, the search and category
 * conditions, the tree, the columns and four batch updates. The base class calls the overrides for
 * loading and filtering; the menu handlers check the right and the rows, ask for a value and pass
 * it to StartBatchUpdate. One table of search items feeds both the captions and the conditions, so
 * a search item's position is its number. The conditions rely on the aliases a and b of the
 * customer join.
 */
#include "masterdata/AA_CompanyList.h"

#include "core/AppGlobals.h"
#include "masterdata/AA_CompanyEdit1.h"
#include "note/CustomerPricePolicy.h"
#include "platform/ui/GridView.h"
#include "shell/AA_PatchEdit1.h"
#include "shell/Clt_TreeList.h"
#include "shell/GridConfigColumns.h"
#include "shell/Main.h"
#include "shell/MenuAction.h"
#include "shell/PickerFrame.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

namespace {

const QString Caption = QStringLiteral("客户目录");

// The search items and the columns each seeks the text in.
struct SearchItem {
    const char* caption;
    QStringList columns;
};

// Built once, on the first call. Reordering the items is harmless as long as captions and columns
// stay together in one entry, because both are looked up by the same position.
const QList<SearchItem>& searchItems() {
    static const QList<SearchItem> items = {
        {"模糊查询", {"a.name", "a.namecode", "a.tablecode", "a.linkman", "a.phone", "a.adr"}},
        {"按客户编号查询", {"a.tablecode"}},
        {"按客户名称查询", {"a.name", "a.namecode"}},
        {"按客户联系人查询", {"a.linkman"}},
        {"按联系电话查询", {"a.phone"}},
        {"按地址查询", {"a.adr"}},
        {"按备注查询", {"a.remark"}},
    };
    return items;
}

// Captions are collected in the order of searchItems(), which is what lets SearchCondition use the
// item number as an index.
TMasterPagedList::Setup customerSetup() {
    QStringList captions;
    for (const SearchItem& item : searchItems())
        captions << QString::fromUtf8(item.caption);
    return {"005",
            QStringLiteral("aa_company"),
            QStringLiteral("companyid"),
            QStringLiteral("客户目录主项"),
            QStringLiteral("类别"),
            {QStringLiteral("全部"), QStringLiteral("正常"), QStringLiteral("停用")},
            captions};
}

} // namespace

TFrm_AA_CompanyList::TFrm_AA_CompanyList(QWidget* parent) : TMasterPagedList(customerSetup(), parent) {
    setObjectName(QStringLiteral("Frm_AA_CompanyList"));
    setWindowTitle(Caption);
    // The window deletes itself on closing, so a pointer to it must not be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    if (MainClientWidth > 0 && MainClientHeight > 0)
        resize(MainClientWidth, MainClientHeight);
    else
        resize(914, 518);
    N20 = NewMenuAction(AutoResfreshPop1, "N20", "更新客户类别");
    N3 = NewMenuAction(AutoResfreshPop1, "N3", "更新客户区域");
    N4 = NewMenuAction(AutoResfreshPop1, "N4", "更新使用价格");
    N2 = NewMenuAction(AutoResfreshPop1, "N2", "更新客户标志");
    // After "刷新", before "导出数据".
    for (QAction* action : {N20, N3, N4, N2})
        AutoResfreshPop1->insertAction(N8, action);
    AutoResfreshPop1->insertSeparator(N8);
    connect(N20, &QAction::triggered, this, &TFrm_AA_CompanyList::N20Click);
    connect(N3, &QAction::triggered, this, &TFrm_AA_CompanyList::N3Click);
    connect(N4, &QAction::triggered, this, &TFrm_AA_CompanyList::N4Click);
    connect(N2, &QAction::triggered, this, &TFrm_AA_CompanyList::N2Click);
}

ListSource TFrm_AA_CompanyList::RowSource() const {
    return {CustomerJoinFrom, CustomerJoinFields, "companyid asc"};
}

// An item number outside the table gives an empty condition, that is, no search filter.
SqlCondition TFrm_AA_CompanyList::SearchCondition(int item, const QString& text) const {
    if (item < 0 || item >= searchItems().size())
        return {};
    return AnyColumnContains(searchItems()[item].columns, text);
}

// Matches on the start of the level code, so a node brings its sub-categories along: code 01
// becomes the pattern 01%, which fits 01 itself as well as 0102. The pattern is bound as a
// parameter, not written into the SQL.
SqlCondition TFrm_AA_CompanyList::TreeCondition(const NODEDATA& node) const {
    return SqlText(QStringLiteral("b.levelcode like ?"), {node.levelcode + QLatin1Char('%')});
}

std::function<void(db::MemTable&)> TFrm_AA_CompanyList::TreeLoader() const {
    return [](db::MemTable& rows) {
        LoadQuery(rows, QueryMode::AllRows, "aa_companytype", "*", "tablecode asc", 1, {});
    };
}

void TFrm_AA_CompanyList::BuildTree(const db::MemTable& rows) {
    BuildCategoryTree(rows, true, TreeView1, QStringLiteral("companytypeid"));
}

void TFrm_AA_CompanyList::BuildColumns(const db::MemTable& config) {
    const ui::GridColumnConfig columns = GridColumnsFromConfig(config, -1);
    QList<ui::ImageComboItem> policies;
    const QStringList names = PricePolicyNames();
    // The item value is the policy's position in PricePolicyNames(), the same number the customer
    // editor stores from its combo box.
    for (int i = 0; i < names.size(); ++i)
        policies.append({i, names[i], {}});
    // Every image-combo column gets the price policies; a configured column of this type with
    // another meaning would need its own items.
    for (const ui::GridColumn& column : columns.columns)
        if (column.editor == ui::EditorKind::ImageCombo)
            cxGDBTV_M->setImageComboItems(column.field, policies);
    cxGDBTV_M->setColumnConfig(columns);
}

void TFrm_AA_CompanyList::OpenEditor(int openMode) {
    qint64 categoryId = 0;
    QString categoryName;
    // Only a new customer takes over the selected category. With no node selected, or with the
    // root selected, the id stays 0 and the name empty.
    if (openMode == 0)
        if (const QTreeWidgetItem* node = SelectedTreeNode(); node && node != TreeView1->topLevelItem(0)) {
            const NODEDATA data = NodeData(node);
            categoryId = data.id;
            categoryName = data.name;
        }
    OpenCustomerEditor(this, cxGDBTV_M, openMode, {}, categoryId, categoryName);
}

// Stops before the dialog if the right is missing or the list has no rows, so the user is not
// asked for a value that cannot be applied.
void TFrm_AA_CompanyList::N20Click() {
    if (!CheckListRight("04") || !FDM_Master1.isActive() || FDM_Master1.isEmpty())
        return;
    const PickedCategory picked = PickCategory(this, QStringLiteral("aa_companytype"),
                                               QStringLiteral("companytypeid"), QStringLiteral("客户分类"));
    if (!picked.picked)
        return;
    // The root "全部" takes the category away: NULL, as the editor stores no category.
    const bool none = picked.node.id <= 0;
    // The id and the displayed name travel together: a root choice sends NULL with an empty name,
    // a real category its id with its own name.
    StartBatchUpdate({QStringLiteral("companytypeid"), none ? QVariant() : QVariant(picked.node.id),
                      QStringLiteral("by_companytype"), none ? QString() : picked.node.name, false});
}

void TFrm_AA_CompanyList::AskAndUpdate(int kind, const QString& column) {
    if (!CheckListRight("04") || !FDM_Master1.isActive() || FDM_Master1.isEmpty())
        return;
    const PatchChoice choice = AskPatchValue(this, kind);
    if (!choice.chosen())
        return;
    // Kinds from 0 up also pass the name column that belongs to the chosen value: region 8 sends
    // careaid together with that column. The negative kinds, -11 and -12, have a value but no
    // separate name column.
    if (kind >= 0)
        StartBatchUpdate({column, choice.value, choice.nameColumn, choice.text, true});
    else
        StartBatchUpdate({column, choice.value, {}, choice.text, false});
}

void TFrm_AA_CompanyList::N3Click() {
    AskAndUpdate(8, QStringLiteral("careaid"));
}

void TFrm_AA_CompanyList::N4Click() {
    AskAndUpdate(-12, QStringLiteral("useprice"));
}

void TFrm_AA_CompanyList::N2Click() {
    AskAndUpdate(-11, QStringLiteral("useflag"));
}

void ShowCustomerList() {
    if (!Frm_Main)
        return;
    // The lambda only describes how to make the window; it is built when OpenTabWindow calls it.
    Frm_Main->OpenTabWindow(Caption, [](TFrm_Main&) { return new TFrm_AA_CompanyList; });
}
