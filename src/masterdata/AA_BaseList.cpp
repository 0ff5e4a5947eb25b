/*
 * Shows one dictionary list at a time from shared state that a tree choice fills. TreeView1Click
 * copies the chosen kind and derives its condition, table and key column; Rows then builds the
 * query from the same kind, and OpenEditor hands it to the entry editor. The state must therefore
 * be set before the rows are reloaded. FormShow makes the first choice, so the grid has a kind as
 * soon as the window appears.
 */
#include "masterdata/AA_BaseList.h"

#include "masterdata/AA_BaseEdit1.h"
#include "note/NoteDefaults.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"
#include "shell/GridDialog.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QTreeWidget>

TFrm_AA_BaseList::TFrm_AA_BaseList(QWidget* parent)
    : TMasterModalList("001", {}, {}, parent), TreeView1(new QTreeWidget(Panel_Left)) {
    setObjectName(QStringLiteral("Frm_AA_BaseList"));
    setWindowTitle(QStringLiteral("系统字典"));
    QList<ui::GridColumn> columns = {
        ReadOnlyColumn("name", "名称", 168), ReadOnlyColumn("namecode", "助记码", 120),
        ReadOnlyColumn("defaultflag", "默认标志", 90), ReadOnlyColumn("useflag", "停用标志", 90)};
    columns[2].editor = columns[3].editor = ui::EditorKind::CheckBox;
    SetFixedColumns(columns);
    cxGDBTV_M->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGDBTV_M->setToolTip(QStringLiteral("单击右键更多操作......"));

    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setAccessibleName(QStringLiteral("字典类别"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView1->setFixedWidth(150);
    // Nodes are added in the order of DictionaryKinds(), so a node's top-level index is also its
    // index in that list; sorting the tree would break TreeView1Click.
    for (const DictionaryKind& kind : DictionaryKinds())
        new QTreeWidgetItem(TreeView1, {kind.kindCaption});
    LeftLayout()->addWidget(TreeView1);
    Panel_Left->show();
    // A click loads the kind, also the kind already chosen; the keyboard loads each kind it moves to. The
    // press of a click that changes the kind leaves the load to the click.
    connect(TreeView1, &QTreeWidget::itemClicked, this, &TFrm_AA_BaseList::TreeView1Click);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            TreeView1Click();
    });
}

void TFrm_AA_BaseList::FormShow() {
    QTreeWidgetItem* first = TreeView1->topLevelItem(0);
    // Qt sends no currentItemChanged for an item that is already current, so in that case the load
    // is started directly.
    if (TreeView1->currentItem() == first)
        TreeView1Click();
    else
        TreeView1->setCurrentItem(first);
}

void TFrm_AA_BaseList::TreeView1Click() {
    const QTreeWidgetItem* node = TreeView1->currentItem();
    // No current node gives -1, and the range test then leaves the previous kind and rows alone.
    const int at = node ? TreeView1->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(node)) : -1;
    if (at < 0 || at >= DictionaryKinds().size())
        return;
    Kind = DictionaryKinds()[at];
    // The remark lists share one table and need the typeflag filter; the other kinds get an empty
    // condition, which also clears a filter left by a remark list.
    DictionaryCondition =
        Kind.isRemark() ? SqlText::equals(QStringLiteral("typeflag"), Kind.typeflag) : SqlCondition();
    TableName = Kind.table;
    KeyColumn = Kind.keyField;
    ReloadRows();
}

TMasterModalList::RowSource TFrm_AA_BaseList::Rows() const {
    // Default entries first, as the pickers and the note's lists offer them.
    return {SqlFrom::checkedTable(Kind.table), "defaultflag desc,name asc", DictionaryCondition};
}

void TFrm_AA_BaseList::OpenEditor(int openMode) {
    OpenDictionaryEntryEditor(this, cxGDBTV_M, openMode, Kind);
}

void ShowDictionaryList(QWidget* owner) {
    ShowModalList(owner, new TFrm_AA_BaseList);
    db::MemTable defaultData;
    LoadNoteDefaults(defaultData);
}
