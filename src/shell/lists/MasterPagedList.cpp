/*
 * Turns a search, a state button and a tree node into one filter and shows the matching page of
 * rows. The first show starts two workers: one fills the tree, the other reads the column
 * configuration and then starts the row load. Later filter changes go back to the first page
 * through the pager, which holds StartRowLoad as its load callback. Filters and widgets are read
 * on the UI thread, and workers get copies and hand their tables back in UI steps.
 */
#include "shell/lists/MasterPagedList.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/Messages.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/EnterMovesOn.h"
#include "platform/ui/GridView.h"
#include "shell/Clt_GridCfg.h"
#include "shell/FlatButton.h"
#include "shell/GridConfigColumns.h"
#include "shell/GridConfigStore.h"
#include "shell/GridRoutines.h"
#include "shell/MenuAction.h"
#include "shell/TableCopy.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString ShowAllItem = QStringLiteral("显示全部");
constexpr int TreeWidth = 200;

} // namespace

// The base class is built first, so its panels and grid can already be used in the initializer
// list. TreeView1 and AID_Tree start without a parent and get one below, through the page's layout
// and setParent.
TMasterPagedList::TMasterPagedList(const Setup& setup, QWidget* parent)
    : TMasterListFrame(setup.functionNumber, setup.tableName, setup.keyColumn, parent),
      PageControl1(new QTabWidget(Panel_Left)), TreeView1(new QTreeWidget),
      AID_Tree(new ui::ActivityIndicator), TreePop1(new QMenu(this)),
      RadioButton1(new QRadioButton(Panel_Top)), RadioButton2(new QRadioButton(Panel_Top)),
      RadioButton3(new QRadioButton(Panel_Top)), Label6(new QLabel(QStringLiteral("字段名："), Panel_Top)),
      ComboBox1(new QComboBox(Panel_Top)), Label7(new QLabel(QStringLiteral("条件："), Panel_Top)),
      Edit1(new QLineEdit(Panel_Top)), SpeedButton3(NewFlatButton(Panel_Top, "SpeedButton3", "查询")),
      Pager(new ListPager(this, cxGDBTV_M, [this] { StartRowLoad(); })), GridName(setup.gridName) {
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setToolTip(QStringLiteral("单击右键更多操作......"));
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MenuItem13 = NewMenuAction(TreePop1, "MenuItem13", "刷新");
    MenuItem16 = NewMenuAction(TreePop1, "MenuItem16", "展开");
    MenuItem17 = NewMenuAction(TreePop1, "MenuItem17", "收拢");
    auto* treePage = new QWidget;
    auto* treeLayout = new QVBoxLayout(treePage);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(TreeView1);
    AID_Tree->setParent(TreeView1);
    AID_Tree->hide();
    PageControl1->addTab(treePage, setup.treeCaption);
    PageControl1->setFixedWidth(TreeWidth);
    LeftLayout()->addWidget(PageControl1);
    Panel_Left->show();

    const QList<QRadioButton*> states = {RadioButton1, RadioButton2, RadioButton3};
    for (int i = 0; i < states.size(); ++i) {
        states[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        // value() gives an empty caption when the setup has fewer than three, where an index would
        // be out of range.
        states[i]->setText(setup.stateCaptions.value(i));
        TopLayout()->addWidget(states[i]);
    }
    // The list opens on the rows with useflag 0. setChecked does not emit clicked, so this starts
    // no load.
    RadioButton2->setChecked(true);
    TopLayout()->addSpacing(20);
    ComboBox1->addItems(setup.searchItems);
    // This item must stay last: SpeedButton3Click knows it by its position, and the items before
    // it keep the indexes SearchCondition expects. With three search items they are 0 to 2 and
    // this one is 3.
    ComboBox1->addItem(ShowAllItem);
    ComboBox1->setMaxVisibleItems(ComboBox1->count());
    ComboBox1->setMinimumWidth(150);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(SearchTextMaxLength);
    Edit1->setMinimumWidth(200);
    for (QWidget* w : std::initializer_list<QWidget*>{Label6, ComboBox1, Label7, Edit1, SpeedButton3})
        TopLayout()->addWidget(w);
    TopLayout()->addStretch();
    Panel_Top->show();

    Pager->addButtons(PagerLayout());
    StatusLayout()->addWidget(Pager->StatusBar1);
    Panel_Status->show();

    AutoResfreshPop1->addSeparator();
    N1 = NewMenuAction(AutoResfreshPop1, "N1", "表格列配置");
    cxGDBTV_M->setToolTip(QStringLiteral("单击右键更多操作......"));

    connect(SpeedButton3, &QToolButton::clicked, this, &TMasterPagedList::SpeedButton3Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TMasterPagedList::SpeedButton3Click);
    // activated comes only from a choice by the user, so the setCurrentIndex in FormShow does not
    // start a load.
    connect(ComboBox1, &QComboBox::activated, this, &TMasterPagedList::ComboBox1Change);
    new ui::EnterMovesOn(ComboBox1, Edit1);
    connect(N1, &QAction::triggered, this, &TMasterPagedList::N1Click);
    for (QRadioButton* state : states)
        connect(state, &QRadioButton::clicked, this, [this] {
            // A change of state drops the search condition, though the text stays in Edit1 until
            // the next search uses it.
            BaseFilter = {};
            LoadFirstPage();
        });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] {
        BaseFilter = {};
        LoadFirstPage();
    });
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { TreePop1->popup(TreeView1->viewport()->mapToGlobal(at)); });
    connect(MenuItem13, &QAction::triggered, this, &TMasterPagedList::StartTreeLoad);
    connect(MenuItem16, &QAction::triggered, TreeView1, &QTreeWidget::expandAll);
    connect(MenuItem17, &QAction::triggered, TreeView1, &QTreeWidget::collapseAll);
}

void TMasterPagedList::showEvent(QShowEvent* event) {
    TMasterListFrame::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored, and must not start the window again.
    if (!m_started && !event->spontaneous()) {
        m_started = true;
        FormShow();
    }
}

void TMasterPagedList::FormShow() {
    ComboBox1->setCurrentIndex(0);
    // Only the pager's state is set here; the rows are loaded at the end of the worker that
    // StartColumnConfig starts.
    Pager->State.go(PageAction::First);
    BaseFilter = {};
    // The tree and the columns load independently. If the rows are loaded first, the tree is still
    // empty and adds no condition.
    StartTreeLoad();
    StartColumnConfig();
}

void TMasterPagedList::LoadFirstPage() {
    Pager->go(PageAction::First);
}

void TMasterPagedList::ComboBox1Change(int index) {
    if (ComboBox1->itemText(index) == ShowAllItem) {
        BaseFilter = {};
        LoadFirstPage();
        return;
    }
    // Any other item only moves on to the text box; the list stays as it is until the search is
    // started.
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TMasterPagedList::SpeedButton3Click() {
    const QString text = Edit1->text();
    // A refused text leaves BaseFilter and the rows shown untouched.
    if (const QString refused = SearchTextError(text); !refused.isEmpty()) {
        ShowInfo(refused);
        return;
    }
    const int item = ComboBox1->currentIndex();
    // An empty text clears the search whatever item is chosen, so SearchCondition is never called
    // with one.
    if (text.isEmpty()) {
        BaseFilter = {};
    } else if (item == ComboBox1->count() - 1) {
        return; // "显示全部" with a text searches nothing
    } else if (item >= 0) {
        BaseFilter = SearchCondition(item, text);
    }
    LoadFirstPage();
}

void TMasterPagedList::N1Click() {
    if (ShowGridConfigDialog(GridName))
        StartColumnConfig();
}

QTreeWidgetItem* TMasterPagedList::SelectedTreeNode() const {
    QTreeWidgetItem* node = TreeView1->currentItem();
    // An item can stay current after it was deselected, so being current is not enough to filter
    // by it.
    return node && node->isSelected() ? node : nullptr;
}

SqlCondition TMasterPagedList::BuildListFilter() const {
    // The parts are joined with "and". With a search, RadioButton3 and a node below the root, a
    // row must match the search, have useflag 1 and match the node; RadioButton1 adds nothing.
    SqlCondition filter = BaseFilter;
    if (RadioButton2->isChecked())
        filter = filter && SqlText(QStringLiteral("a.useflag=?"), {0});
    else if (RadioButton3->isChecked())
        filter = filter && SqlText(QStringLiteral("a.useflag=?"), {1});
    const QTreeWidgetItem* node = SelectedTreeNode();
    // The first top-level item is the root and stands for the whole tree, so it adds no condition.
    if (node && node != TreeView1->topLevelItem(0))
        filter = filter && TreeCondition(NodeData(node));
    return filter;
}

void TMasterPagedList::SetLoadWaitVisible(bool show, const QString& text) {
    SetWaitVisible(show, text);
    // After a failed load, or once ApplyColumnConfig has closed the table, there is no row to
    // focus.
    if (!show && FDM_Master1.isActive() && !FDM_Master1.isEmpty())
        FocusFirstGridRow(cxGDBTV_M);
}

void TMasterPagedList::SetTreeBusy(bool busy) {
    // The place is worked out on each call because the tree's size can change. In a tree 330 high,
    // an indicator 30 high stands at 100, a third of the free height.
    AID_Tree->move((TreeView1->width() - AID_Tree->width()) / 2,
                   (TreeView1->height() - AID_Tree->height()) / 3);
    AID_Tree->setVisible(busy);
    ShowActivityIndicator(AID_Tree, busy);
}

void TMasterPagedList::StartTreeLoad() {
    // TreeLoader() is called here on the UI thread; only the function it returns runs on the
    // worker.
    StartWorker(this, [load = TreeLoader()](Worker<TMasterPagedList>& w) {
        const auto busy = w.during([](TMasterPagedList& l) { l.SetTreeBusy(true); },
                                   [](TMasterPagedList& l) { l.SetTreeBusy(false); });
        auto rows = std::make_shared<db::MemTable>();
        load(*rows);
        w.sync(&TMasterPagedList::ShowTree, rows);
    });
}

void TMasterPagedList::ShowTree(const std::shared_ptr<db::MemTable>& rows) {
    BuildTree(*rows);
}

void TMasterPagedList::StartColumnConfig() {
    StartWorker(this, [grid = GridName](Worker<TMasterPagedList>& w) {
        {
            const auto wait = w.waitStep(&TMasterPagedList::SetLoadWaitVisible, WaitTextGridConfig);
            auto config = std::make_shared<db::MemTable>();
            try {
                LoadGridConfig(*config, grid, true);
            } catch (const std::exception&) {
                // A failed read passes on a closed table, so the column step and the row load
                // after it still run.
                config->close();
            }
            w.sync(&TMasterPagedList::ApplyColumnConfig, config);
        }
        // Outside the block, so this wait has ended before StartRowLoad begins its own.
        w.sync(&TMasterPagedList::StartRowLoad);
    });
}

void TMasterPagedList::ApplyColumnConfig(const std::shared_ptr<db::MemTable>& config) {
    // The old rows go before the columns are rebuilt; StartRowLoad fetches them again afterwards.
    FDM_Master1.close();
    BuildColumns(*config);
}

void TMasterPagedList::BuildColumns(const db::MemTable& config) {
    cxGDBTV_M->setColumnConfig(GridColumnsFromConfig(config, -1));
}

void TMasterPagedList::StartRowLoad() {
    // The filter is fixed before the worker starts, and mode and page are copied with it, so later
    // clicks cannot change a running load.
    ListFilter = BuildListFilter();
    // The wait starts here, on the UI thread, and ends with the rows in one step: the worker hands over
    // once.
    SetLoadWaitVisible(true, WaitTextLoading);
    StartWorker(this, [source = RowSource(), mode = Pager->State.mode, page = Pager->State.page,
                       filter = ListFilter](Worker<TMasterPagedList>& w) {
        auto rows = std::make_shared<db::MemTable>();
        LoadResult result;
        try {
            result = LoadQuery(*rows, mode, source.from, source.columns, source.order, page, filter);
        } catch (const std::exception&) {
            // The hand-over below also runs after a failure, with a closed table and a default
            // result; without it the wait would never end.
            rows->close();
        }
        w.sync(&TMasterPagedList::FinishRowLoad, rows, result);
    });
}

void TMasterPagedList::FinishRowLoad(const std::shared_ptr<db::MemTable>& rows, const LoadResult& result) {
    // The rows must be in place before the wait ends, because SetLoadWaitVisible focuses the first
    // row of FDM_Master1.
    ShowLoadedRows(rows, result);
    SetLoadWaitVisible(false, {});
}

void TMasterPagedList::ShowLoadedRows(const std::shared_ptr<db::MemTable>& rows, const LoadResult& result) {
    CopyMemTable(*rows, FDM_Master1);
    Pager->showLoad(result);
}
