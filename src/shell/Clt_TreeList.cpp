/*
 * Shows a category table as a tree, either to maintain it or to pick one node. PickCategory and
 * ShowCategoryTree set the table and key field before the modal run, because showing the window
 * starts the first load. A worker reads the rows, and ShowLoadedRows builds the tree from them.
 * Adding and changing go through the node editor and end in a fresh load, while deleting removes
 * the items in place. A picked node is read from the tree after the window has closed.
 */
#include "shell/Clt_TreeList.h"

#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/MyAnonymousProcedure.h"
#include "core/Rights.h"
#include "core/ui/Messages.h"
#include "shell/Clt_TreeEdit1.h"
#include "shell/FlatButton.h"
#include "shell/WaitLoading1.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int ToolbarHeight = 50;

QAction* menuAction(QMenu* menu, const char* name, const char* text) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QLatin1String(name));
    return action;
}

// The function number of the table's rights: goods categories 007, any other table (customer
// categories) 004.
QString rightCode(const QString& table, const char* operation) {
    // The goods table with operation 03 gives 01 + 007 + 03 = 0100703, the code that enables the
    // editor's BitBtn1. The two places must stay in step.
    const QString function =
        table == QLatin1String("aa_goodstype") ? QStringLiteral("007") : QStringLiteral("004");
    return QStringLiteral("01") + function + QLatin1String(operation);
}

} // namespace

// Members are initialised in the order of their declaration, so Panel1 must be declared before its
// buttons and Panel2, and Panel2 before the two buttons inside it.
TFrm_Clt_TreeList::TFrm_Clt_TreeList(QWidget* owner)
    : QDialog(owner), Panel1(new QWidget(this)), SpBtAdd1(NewFlatButton(Panel1, "SpBtAdd1", "新增同级")),
      SpBtAdd2(NewFlatButton(Panel1, "SpBtAdd2", "新增下级")),
      SpBtEdit(NewFlatButton(Panel1, "SpBtEdit", "修改")),
      SpBtDelete(NewFlatButton(Panel1, "SpBtDelete", "删除")), Panel2(new QWidget(Panel1)),
      SpeedButton1(NewFlatButton(Panel2, "SpeedButton1", "开始更新")),
      SpBtClose(NewFlatButton(Panel2, "SpBtClose", "退出")), TreeView1(new QTreeWidget(this)),
      AutoResfreshPop1(new QMenu(this)) {
    setObjectName(QStringLiteral("Frm_Clt_TreeList"));
    N6 = menuAction(AutoResfreshPop1, "N6", "刷新");
    N6->setShortcut(QKeySequence(Qt::Key_F5));
    N6->setShortcutContext(Qt::WindowShortcut);
    // The menu is a pop-up that is not attached to a visible widget, so F5 works only because the
    // window holds the action too.
    addAction(N6);
    N4 = menuAction(AutoResfreshPop1, "N4", "全部删除");
    N5 = AutoResfreshPop1->addSeparator();
    N8 = menuAction(AutoResfreshPop1, "N8", "展开全部");
    N9 = menuAction(AutoResfreshPop1, "N9", "只显示第一级");

    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setFrameShape(QFrame::NoFrame);
    TreeView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setIndentation(19);
    TreeView1->setToolTip(QStringLiteral("单击右键操作"));
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    SpeedButton1->hide();

    Panel1->setFixedHeight(ToolbarHeight);
    auto* right = new QHBoxLayout(Panel2);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(SpeedButton1);
    right->addWidget(SpBtClose);
    auto* tools = new QHBoxLayout(Panel1);
    for (QToolButton* button : {SpBtAdd1, SpBtAdd2, SpBtEdit, SpBtDelete})
        tools->addWidget(button);
    tools->addStretch();
    tools->addWidget(Panel2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(TreeView1, 1);
    // Asks for 450 x 505, but the minimum set next widens the window to 470 x 505.
    resize(450, 455 + ToolbarHeight);
    setMinimumSize(470, 500);
    // The windows created below live on the stack, and PickCategory still reads its window after
    // exec, so closing must not delete them.
    setAttribute(Qt::WA_DeleteOnClose, false);

    connect(SpBtAdd1, &QToolButton::clicked, this, &TFrm_Clt_TreeList::SpBtAdd1Click);
    connect(SpBtAdd2, &QToolButton::clicked, this, &TFrm_Clt_TreeList::SpBtAdd2Click);
    connect(SpBtEdit, &QToolButton::clicked, this, &TFrm_Clt_TreeList::SpBtEditClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &TFrm_Clt_TreeList::SpBtDeleteClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrm_Clt_TreeList::TreeView1DblClick);
    connect(SpBtClose, &QToolButton::clicked, this, &TFrm_Clt_TreeList::SpBtCloseClick);
    connect(N6, &QAction::triggered, this, &TFrm_Clt_TreeList::StartTreeLoad);
    connect(N4, &QAction::triggered, this, &TFrm_Clt_TreeList::N4Click);
    connect(N8, &QAction::triggered, this, &TFrm_Clt_TreeList::N8Click);
    connect(N9, &QAction::triggered, this, &TFrm_Clt_TreeList::N9Click);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &TFrm_Clt_TreeList::TreeView1DblClick);
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { AutoResfreshPop1->popup(TreeView1->viewport()->mapToGlobal(at)); });
}

void TFrm_Clt_TreeList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window;
    // they must not reload the tree.
    if (!event->spontaneous())
        StartTreeLoad();
}

void TFrm_Clt_TreeList::SetWaitVisible(bool show, const QString& text) {
    SetModalWaitVisible(this, ModalWaitWindow, show, text);
}

void TFrm_Clt_TreeList::StartTreeLoad() {
    // The table name is copied into the job, so the worker need not read the window's member; the
    // shared pointer keeps the rows alive for ShowLoadedRows.
    StartWorker(this, [table = TableName](Worker<TFrm_Clt_TreeList>& w) {
        const auto wait = w.waitStep(&TFrm_Clt_TreeList::SetWaitVisible, WaitTextLoading);
        auto rows = std::make_shared<db::MemTable>();
        LoadQuery(*rows, QueryMode::AllRows, SqlFrom::checkedTable(table), "*", "tablecode asc", 1, {});
        w.sync(&TFrm_Clt_TreeList::ShowLoadedRows, rows);
    });
}

void TFrm_Clt_TreeList::ShowLoadedRows(const std::shared_ptr<db::MemTable>& rows) {
    BuildCategoryTree(*rows, PickMode == 1, TreeView1, KeyField);
}

// Several items can be selected, yet the commands work on one. The current item alone is not
// enough, since Ctrl+click can deselect it; then the first selected item counts. Returns null when
// nothing is selected.
QTreeWidgetItem* TFrm_Clt_TreeList::SelectedNode() const {
    QTreeWidgetItem* current = TreeView1->currentItem();
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Shows the refusal itself, so a caller just returns on false. The operations used here are 03 to
// add, 04 to change and 05 to delete.
bool TFrm_Clt_TreeList::CheckRight(const char* operation) const {
    const QString code = rightCode(TableName, operation);
    if (HasRight(code))
        return true;
    ShowInfo(RefusalTextForCode(code));
    return false;
}

// The fields must be set before exec, because the editor's showEvent derives the button rights
// from TableName and takes the box texts as the unchanged state. A null node leaves the boxes
// empty.
void TFrm_Clt_TreeList::OpenEditor(int editMode, int parentId, const QTreeWidgetItem* node) {
    TFrm_Clt_TreeEdit1 editor(this);
    editor.EditMode = editMode;
    editor.ParentId = parentId;
    if (node) {
        const NODEDATA data = NodeData(node);
        editor.NodeId = data.id;
        editor.Edit1->setText(data.name);
        editor.Edit2->setText(data.tablecode);
    }
    editor.TableName = TableName;
    editor.KeyField = KeyField;
    editor.exec();
    // Saved is tested rather than exec's result: the user may save several nodes and then cancel,
    // and the tree must still show them.
    if (editor.Saved)
        StartTreeLoad();
}

void TFrm_Clt_TreeList::SpBtAdd1Click() {
    if (!CheckRight("03"))
        return;
    const QTreeWidgetItem* node = SelectedNode();
    // A sibling shares the parent of the selected node. A top-level node or no selection gives -1,
    // the top level.
    OpenEditor(0, node && node->parent() ? NodeData(node->parent()).id : -1, nullptr);
}

void TFrm_Clt_TreeList::SpBtAdd2Click() {
    if (!CheckRight("03"))
        return;
    const QTreeWidgetItem* node = SelectedNode();
    OpenEditor(1, node ? NodeData(node).id : -1, nullptr);
}

void TFrm_Clt_TreeList::SpBtEditClick() {
    if (!CheckRight("04"))
        return;
    if (const QTreeWidgetItem* node = SelectedNode())
        OpenEditor(2, node->parent() ? NodeData(node->parent()).id : -1, node);
}

void TFrm_Clt_TreeList::SpBtDeleteClick() {
    if (!CheckRight("05"))
        return;
    QTreeWidgetItem* node = SelectedNode();
    if (!node || !AskYesNoDefaultNo(QStringLiteral("是否确定删除数据？")))
        return;
    // Counts the children in the tree as loaded; a node that has some is refused, since they would
    // lose their parent.
    if (node->childCount() > 0) {
        ShowInfo(QStringLiteral("该类别包含下级分类，请先删除下级分类！"));
        return;
    }
    const QString result = DeleteTableRows(TableName, SqlText::equals(KeyField, NodeData(node).id));
    // Deleting the item also takes it out of the tree, so no reload is needed.
    if (result.isEmpty())
        delete node;
    else
        ShowInfo(result);
}

void TFrm_Clt_TreeList::N4Click() {
    if (!CheckRight("05") || !AskYesNoDefaultNo(QStringLiteral("是否确定删除所有数据？")))
        return;
    const QString result = DeleteTableRows(TableName, {});
    if (result.isEmpty())
        TreeView1->clear();
    else
        ShowInfo(result);
}

void TFrm_Clt_TreeList::N8Click() {
    TreeView1->expandAll();
}

void TFrm_Clt_TreeList::N9Click() {
    TreeView1->collapseAll();
}

void TFrm_Clt_TreeList::SpBtCloseClick() {
    close();
}

void TFrm_Clt_TreeList::TreeView1DblClick() {
    if (PickMode != 1)
        return;
    // PickCategory relies on this check: Picked becomes 1 only while a node is selected, so the
    // node can be read there without a null test.
    if (!SelectedNode()) {
        ShowInfo(QStringLiteral("请先选择类别！"));
        return;
    }
    Picked = 1;
    close();
}

PickedCategory PickCategory(QWidget* owner, const QString& tableName, const QString& keyField,
                            const QString& caption) {
    TFrm_Clt_TreeList window(owner);
    window.PickMode = 1;
    window.TableName = tableName;
    window.KeyField = keyField;
    window.setWindowTitle(caption);
    window.TreeView1->setAccessibleName(caption);
    // Hides what would alter the table; reloading and folding stay available.
    for (QToolButton* button : {window.SpBtAdd1, window.SpBtAdd2, window.SpBtEdit, window.SpBtDelete})
        button->hide();
    window.N4->setVisible(false);
    window.SpeedButton1->show();
    window.exec();
    PickedCategory result;
    result.picked = window.Picked == 1;
    if (result.picked)
        result.node = NodeData(window.SelectedNode());
    return result;
}

// Leaves PickMode untouched and returns nothing, because changes are stored as they are made.
void ShowCategoryTree(QWidget* owner, const QString& tableName, const QString& keyField,
                      const QString& caption) {
    TFrm_Clt_TreeList window(owner);
    window.TableName = tableName;
    window.KeyField = keyField;
    window.setWindowTitle(caption);
    window.TreeView1->setAccessibleName(caption);
    window.exec();
}
