/*
 * Shows a paged list of notes from ss_sale with the rows of the focused note below it. The first
 * show reads the column configuration, and ApplyColumnConfig turns it into grid columns and the
 * two field lists that later queries select, so no list is loaded before it has run. Date nodes,
 * searches and page changes all lead to LoadBills, which builds the filter anew from the stored
 * search and the selected node. Queries run on workers into tables of their own; a sync step then
 * hands the result to the window's tables. ListLoaded and m_detailLoads keep focus changes and
 * late row loads from showing the wrong rows.
 */
#include "queries/SS_SaleQuery1.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/Messages.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/EnterMovesOn.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ImageComboDelegate.h"
#include "queries/PeriodRange.h"
#include "queries/SaleSearch.h"
#include "shell/FlatButton.h"
#include "shell/GridConfigColumns.h"
#include "shell/GridConfigStore.h"
#include "shell/GridRoutines.h"
#include "shell/Main.h"
#include "shell/MainTabs.h"
#include "shell/MenuAction.h"
#include "shell/RowMenuCommands.h"
#include "shell/WaitLoading1.h"
#include "shell/lists/MasterListFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using QueryWorker = Worker<TFrm_SS_SaleQuery1>;

// Also the window title, which closeEvent passes on to remove the tab, so the tab is opened and
// removed under the same text.
const QString Caption = QStringLiteral("单据查询");
const QString MasterGridName = QStringLiteral("单据查询主项");
const QString DetailGridName = QStringLiteral("单据查询明细1");
// The node text itself goes to PeriodRangeCondition, so a changed text here must be one that
// function knows. FormShow selects the first entry by position.
const char* const DateNodes[] = {"今日", "昨日", "本周", "上周", "本月", "上月", "今年", "去年", "已作废"};
constexpr int TreePanelWidth = 160;
constexpr int SearchBarHeight = 50;
constexpr int DetailAreaHeight = 204;

const QColor BillStateNormalColour(0xFF, 0x35, 0x9A);
const QColor QueryProfitBackground(0x00, 0xA6, 0x53);
const QColor ButtonFace(0xF0, 0xF0, 0xF0);
const QColor Gray(0x80, 0x80, 0x80);

// The total columns drawn grey when they hold 0.
const QStringList TotalFields = {"totalqty",      "totalmarea",   "totalweight", "totaltaxamt",
                                 "totalamt",      "totalcostamt", "totalprofit", "m_t_fuserdef1",
                                 "m_t_fuserdef2", "m_t_fuserdef3"};

// Draws a 14 pixel disc in a transparent 16 by 16 picture with the sign centred in white, so the
// sign should be a single character to fit.
QIcon stateIcon(const QColor& colour, const QString& sign) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 14, 14);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, sign);
    return QIcon(picture);
}

// The data fields a configured grid reads, each once, without the leading ones.
QStringList configuredFields(const ui::GridColumnConfig& config, const QStringList& leading) {
    // Names are compared without case and kept in the order they first appear, a column's extra
    // field right after its field. With saleid leading, the columns saleid, TotalQty, totalqty and
    // totalamt give TotalQty, totalamt.
    QStringList fields;
    for (const ui::GridColumn& c : config.columns)
        for (const QString& f : {c.field, c.extraField})
            if (!f.isEmpty() && !leading.contains(f, Qt::CaseInsensitive) &&
                !fields.contains(f, Qt::CaseInsensitive))
                fields << f;
    return fields;
}

} // namespace

// Selects the same columns as the list page does, so that ShowBillRow can copy them over by name.
// A failing read throws to the caller; StartRefreshBillRow catches it on its worker.
void LoadBillRow(db::MemTable& target, int saleId, const QStringList& masterFields) {
    LoadQuery(target, QueryMode::AllRows, "ss_sale a",
              SqlColumns("saleid,billtype", masterFields, {"ss_sale"}), "saleid desc", 1,
              SqlText::equals(QStringLiteral("saleid"), saleId));
}

// Does nothing while there is no main window, which is both the host of the tab and the owner of
// the new window.
void ShowSaleQuery() {
    if (Frm_Main)
        Frm_Main->OpenTabWindow(Caption, [](TFrm_Main& m) { return new TFrm_SS_SaleQuery1(&m); });
}

// Builds the controls and connections but loads nothing; the first load waits for showEvent. The
// pager is given cxGDBTV_M, and members are initialised in the order the class declares them, so
// the grid must stay declared before the pager.
TFrm_SS_SaleQuery1::TFrm_SS_SaleQuery1(QWidget* owner)
    : QWidget(owner), TreeView1(new QTreeWidget), ComboBox1(new QComboBox), Edit1(new QLineEdit),
      SpeedButton3(NewFlatButton(nullptr, "SpeedButton3", "查询")),
      SpBtDelete(NewFlatButton(nullptr, "SpBtDelete", "删除")),
      SpeedButton19(NewFlatButton(nullptr, "SpeedButton19", "打印")),
      SpBtClose(NewFlatButton(nullptr, "SpBtClose", "退出")), cxGDBTV_M(new ui::GridView),
      cxGDBTV_D1(new ui::GridView), AID_Detail1(new ui::ActivityIndicator),
      Pager(new ListPager(this, cxGDBTV_M, [this] { LoadBills(); }, {true, true, true, true, true})),
      AutoResfreshPop1(new QMenu(this)), DetailPop1(new QMenu(this)) {
    setObjectName(QStringLiteral("Frm_SS_SaleQuery1"));
    setWindowTitle(Caption);
    SelectTabOnOwnActivation(this);
    // Closing the tab destroys the window, so a pointer to it must not be kept past close().
    setAttribute(Qt::WA_DeleteOnClose);
    resize(MainClientWidth, MainClientHeight);

    // The date tree.
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The root has no parent item, and BuildWhereText takes that as no date limit.
    auto* root = new QTreeWidgetItem(TreeView1, {QStringLiteral("全部")});
    for (const char* node : DateNodes)
        new QTreeWidgetItem(root, {QString::fromUtf8(node)});
    root->setExpanded(true);
    auto* dateTabs = new QTabWidget;
    dateTabs->addTab(TreeView1, QStringLiteral("日期范围"));
    dateTabs->setMinimumWidth(TreePanelWidth);

    // The search bar.
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(SaleSearchItems);
    ComboBox1->setMaxVisibleItems(ComboBox1->count());
    ComboBox1->setMinimumWidth(150);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(SearchTextMaxLength);
    Edit1->setMinimumWidth(220);
    auto* searchBar = new QWidget;
    searchBar->setFixedHeight(SearchBarHeight);
    auto* search = new QHBoxLayout(searchBar);
    search->addWidget(new QLabel(QStringLiteral("字段名：")));
    search->addWidget(ComboBox1);
    search->addWidget(new QLabel(QStringLiteral("条件：")));
    search->addWidget(Edit1);
    search->addWidget(SpeedButton3);
    search->addStretch();
    for (QToolButton* b : {SpBtDelete, SpeedButton19, SpBtClose})
        search->addWidget(b);

    // The grids.
    for (ui::GridView* view : {cxGDBTV_M, cxGDBTV_D1}) {
        ApplyGridStyles(view);
        view->setEditable(false);
        view->setRowCheckBoxes(true);
        // The rows stay in the order of the query, so the first record of a page is also the first
        // row of the grid, the one whose detail rows LoadBills reads ahead.
        view->setSortingEnabled(false);
        // With this policy Qt emits customContextMenuRequested, which opens the two menus
        // connected at the end of the constructor.
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        view->setToolTip(QStringLiteral("单击右键更多操作......"));
    }
    cxGDBTV_M->setObjectName(QStringLiteral("cxGDBTV_M"));
    cxGDBTV_D1->setObjectName(QStringLiteral("cxGDBTV_D1"));
    cxGDBTV_M->setAccessibleName(QStringLiteral("送货单"));
    cxGDBTV_D1->setAccessibleName(QStringLiteral("送货明细"));
    TreeView1->setAccessibleName(QStringLiteral("日期范围"));
    ComboBox1->setAccessibleName(QStringLiteral("字段名"));
    Edit1->setAccessibleName(QStringLiteral("条件"));
    // The tables are members of this window and the grids just point at them; the destructor has
    // to undo this link.
    cxGDBTV_M->setTable(&FDM_Master1);
    cxGDBTV_D1->setTable(&FDM_Detail1);
    cxGDBTV_M->setCellStyler(&TFrm_SS_SaleQuery1::CustomDrawBillCell);
    // Greys the whole row of a voided note, state 2. The column is looked up on each call because
    // billstate is among the fields only when the operator's configuration has it; without it the
    // index is negative and no row is greyed.
    cxGDBTV_M->setRowStyler([this](int row, ui::CellStyle& style) {
        const int state = FDM_Master1.fieldIndex(QStringLiteral("billstate"));
        if (state >= 0 && row >= 0 && row < FDM_Master1.rowCount() &&
            FDM_Master1.value(row, state).toInt() == 2)
            style.background = ButtonFace;
    });
    cxGDBTV_D1->setCellStyler(&CustomDrawAmountCell);
    auto* detailTabs = new QTabWidget;
    auto* detailPage = new QWidget;
    auto* detailLayout = new QVBoxLayout(detailPage);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(cxGDBTV_D1);
    detailTabs->addTab(detailPage, QStringLiteral("送货明细"));
    // The indicator lies on top of the grid outside any layout, so SetDetailBusy has to place it.
    AID_Detail1->setParent(cxGDBTV_D1);
    AID_Detail1->hide();
    auto* grids = new QSplitter(Qt::Vertical);
    grids->addWidget(cxGDBTV_M);
    grids->addWidget(detailTabs);
    grids->setStretchFactor(0, 1);
    // The height is already that of the resize above. At 700 the notes get 700 - 204 - 50 - 40 =
    // 406 pixels, and never less than 200 is asked for; the splitter then scales both sizes to the
    // space it really has.
    grids->setSizes({qMax(200, height() - DetailAreaHeight - SearchBarHeight - 40), DetailAreaHeight});

    // The bottom line.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Pager->StatusBar1, 1);
    Pager->addButtons(bottom);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(searchBar);
    rightLayout->addWidget(grids, 1);
    rightLayout->addLayout(bottom);
    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(dateTabs);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({TreePanelWidth, qMax(400, width() - TreePanelWidth)});
    auto* rootLayout = new QVBoxLayout(this);
    rootLayout->setContentsMargins(2, 2, 2, 2);
    rootLayout->addWidget(split);

    // The menus.
    Refresh1 = NewMenuAction(AutoResfreshPop1, "Refresh1", "刷新");
    Refresh1->setShortcut(QKeySequence(Qt::Key_F5));
    Refresh1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // An action that sits just in a popup menu has no widget in the window to take its key. Adding
    // it to the window makes F5 work, and the shortcut context limits it to when the focus is
    // inside this window.
    addAction(Refresh1);
    AutoResfreshPop1->addSeparator();
    N1 = NewMenuAction(AutoResfreshPop1, "N1", "作废");
    N2 = NewMenuAction(AutoResfreshPop1, "N2", "反作废");
    AutoResfreshPop1->addSeparator();
    N7 = NewMenuAction(AutoResfreshPop1, "N7", "复制单据");
    N8 = NewMenuAction(AutoResfreshPop1, "N8", "修改单据");
    N9 = NewMenuAction(AutoResfreshPop1, "N9", "操作日志");
    AutoResfreshPop1->addSeparator();
    N12 = NewMenuAction(AutoResfreshPop1, "N12", "导出数据");
    N11 = NewMenuAction(AutoResfreshPop1, "N11", "导出打印图片");
    AutoResfreshPop1->addSeparator();
    N5 = NewMenuAction(AutoResfreshPop1, "N5", "表格列配置");
    MenuItem1 = NewMenuAction(DetailPop1, "MenuItem1", "表格列配置");
    OfferCommandsInRowMenu(AutoResfreshPop1, {SpeedButton19, SpBtDelete});

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limited to the focus inside this window, so Escape in another tab does not close this one.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(SpBtClose, &QToolButton::clicked, this, &QWidget::close); // as the other lists do
    connect(TreeView1, &QTreeWidget::itemClicked, this, &TFrm_SS_SaleQuery1::TreeView1Click);
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so FormShow
    // can reset the box without starting a load.
    connect(ComboBox1, &QComboBox::activated, this, &TFrm_SS_SaleQuery1::ComboBox1Change);
    new ui::EnterMovesOn(ComboBox1, Edit1);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFrm_SS_SaleQuery1::SpeedButton3Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFrm_SS_SaleQuery1::SpeedButton3Click);
    connect(Refresh1, &QAction::triggered, this, &TFrm_SS_SaleQuery1::Refresh1Click);
    connect(N1, &QAction::triggered, this, &TFrm_SS_SaleQuery1::N1Click);
    connect(N2, &QAction::triggered, this, &TFrm_SS_SaleQuery1::N2Click);
    connect(N7, &QAction::triggered, this, &TFrm_SS_SaleQuery1::N7Click);
    connect(N8, &QAction::triggered, this, &TFrm_SS_SaleQuery1::N8Click);
    connect(N9, &QAction::triggered, this, &TFrm_SS_SaleQuery1::N9Click);
    connect(N11, &QAction::triggered, this, &TFrm_SS_SaleQuery1::N11Click);
    connect(N12, &QAction::triggered, this, &TFrm_SS_SaleQuery1::N12Click);
    connect(N5, &QAction::triggered, this, &TFrm_SS_SaleQuery1::N5Click);
    connect(MenuItem1, &QAction::triggered, this, &TFrm_SS_SaleQuery1::MenuItem1Click);
    connect(SpBtDelete, &QToolButton::clicked, this, &TFrm_SS_SaleQuery1::SpBtDeleteClick);
    connect(SpeedButton19, &QToolButton::clicked, this, &TFrm_SS_SaleQuery1::SpeedButton19Click);
    connect(cxGDBTV_M, &ui::GridView::rowChosen, this, &TFrm_SS_SaleQuery1::N8Click);
    // This binds to the selection model the grid has at this moment, so it stands after setTable;
    // a model put in later would have to be connected again.
    connect(cxGDBTV_M->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrm_SS_SaleQuery1::cxGDBTV_MSelectionChanged);
    // The position comes in viewport coordinates, as for any scroll area, and has to be mapped
    // from the viewport to open the menu under the pointer.
    connect(cxGDBTV_M, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { AutoResfreshPop1->popup(cxGDBTV_M->viewport()->mapToGlobal(at)); });
    connect(cxGDBTV_D1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { DetailPop1->popup(cxGDBTV_D1->viewport()->mapToGlobal(at)); });
}

// Members are destroyed before the QWidget base deletes the child widgets, so the grids outlive
// FDM_Master1 and FDM_Detail1 for a moment and must let go of them here.
TFrm_SS_SaleQuery1::~TFrm_SS_SaleQuery1() {
    cxGDBTV_M->setTable(nullptr);
    cxGDBTV_D1->setTable(nullptr);
}

// The window is shown again whenever its tab comes back, and spontaneous events come from the
// window system, such as after minimising. The flag makes FormShow run on the first real show and
// not reset the search later.
void TFrm_SS_SaleQuery1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_started && !event->spontaneous()) {
        m_started = true;
        FormShow();
    }
}

// The close is never refused. The tab goes first, while the window and its title still exist;
// WA_DeleteOnClose then deletes the window.
void TFrm_SS_SaleQuery1::closeEvent(QCloseEvent* event) {
    if (Frm_Main)
        SyncMainTab(Frm_Main, TabMode::Remove, windowTitle());
    event->accept();
}

// The first list shows today's notes.
void TFrm_SS_SaleQuery1::FormShow() {
    // Selecting the node in code emits no itemClicked, so nothing is loaded yet. The first page is
    // read at the end of ApplyColumnConfig, because MasterFieldList is still empty here.
    ComboBox1->setCurrentIndex(0);
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0)->child(0));
    Pager->State.go(PageAction::First);
    SearchCondition = {};
    GridBuildMode = BuildMode::Both;
    BuildGridColumns();
}

// A click can also take the selection away, and then nothing is reloaded. Picking a date drops the
// search, whereas a search started afterwards is combined with the date.
void TFrm_SS_SaleQuery1::TreeView1Click() {
    if (!TreeView1->currentItem() || !TreeView1->currentItem()->isSelected())
        return;
    SearchCondition = {};
    Pager->go(PageAction::First);
}

// Choosing "显示全部" drops the search and reloads at once, but the selected date node still limits
// the list. Any other entry just moves the focus to the text and waits for the search to be
// started.
void TFrm_SS_SaleQuery1::ComboBox1Change(int index) {
    if (index == SaleSearchShowAll) {
        SearchCondition = {};
        Pager->go(PageAction::First);
        return;
    }
    Edit1->setFocus(Qt::OtherFocusReason);
}

// A refused text leaves the list and the last search as they were. An empty text clears the search
// whichever field is chosen. With no field chosen, index -1, the previous condition stays and the
// first page is read again.
void TFrm_SS_SaleQuery1::SpeedButton3Click() {
    const QString text = Edit1->text();
    if (const QString refused = SearchTextError(text); !refused.isEmpty()) {
        ShowInfo(refused);
        return;
    }
    const int mode = ComboBox1->currentIndex();
    if (text.isEmpty())
        SearchCondition = {};
    else if (mode == SaleSearchShowAll)
        return; // "显示全部" with a text searches nothing
    else if (mode >= 0)
        SearchCondition = SaleSearchCondition(mode, text);
    Pager->go(PageAction::First);
}

// Joins the search and the date with AND. With "本月" selected and a search set, both must hold;
// with the root selected the search stands alone. The prefix a. is the alias that the list queries
// give ss_sale.
SqlCondition TFrm_SS_SaleQuery1::BuildWhereText() const {
    SqlCondition where = SearchCondition;
    const QTreeWidgetItem* node = TreeView1->currentItem();
    if (node && node->isSelected() && node->parent())
        where = where && PeriodRangeCondition(node->text(0), QStringLiteral("a.billdate"));
    return where;
}

// Painting is frozen before the wait display appears and released after it has gone, so
// half-replaced grids are not drawn. Qt does not count these calls, so one call with false ends
// the freeze, and every path that shows the wait must reach one.
void TFrm_SS_SaleQuery1::SetWaitVisible(bool show, const QString& text) {
    if (show) {
        setUpdatesEnabled(false);
        SetSharedWaitVisible(this, true, text);
    } else {
        SetSharedWaitVisible(this, false);
        setUpdatesEnabled(true);
    }
}

namespace {

// The stored rows of one note with the configured columns; closed when the read fails.
void LoadNoteRows(db::MemTable& target, int saleId, const QStringList& fields) {
    // Runs on a worker, so a failed read is turned into a closed table. Callers test isActive or
    // show the empty table, and the window's step still runs to end the busy display.
    try {
        LoadQuery(target, QueryMode::AllRows, "ss_saledetail a",
                  SqlColumns("saleid,saledetailid", fields, {"ss_saledetail"}), NoteRowOrder, 1,
                  SqlText::equals(QStringLiteral("saleid"), saleId));
    } catch (const std::exception&) {
        target.close();
    }
}

} // namespace

void TFrm_SS_SaleQuery1::LoadBills() {
    // While this is false cxGDBTV_MSelectionChanged ignores focus changes, so replacing the page
    // does not start row loads for notes passed on the way. FinishLoad sets it again.
    ListLoaded = false;
    WhereText = BuildWhereText();
    // The worker counts while the window is made to wait: its step runs only once this has returned. It
    // also reads the rows of the page's first note, which the list focuses first, so that they come back
    // with the page instead of on a second worker.
    StartWorker(this, [fields = MasterFieldList, detailFields = DetailFieldList, mode = Pager->State.mode,
                       page = Pager->State.page, where = WhereText](QueryWorker& w) {
        // The worker fills tables of its own, and the field lists and filter were copied into the
        // lambda, so it never reads window members that may change meanwhile.
        auto rows = std::make_shared<db::MemTable>();
        auto firstRows = std::make_shared<db::MemTable>();
        LoadResult result;
        int firstId = 0;
        try {
            const SqlColumns columns("saleid,billtype", fields, {"ss_sale"});
            // Paged mode reads through LoadKeyedPage by the key a.saleid, the other modes through
            // LoadQuery; both return the same columns, newest note first.
            result = mode == QueryMode::Paged
                         ? LoadKeyedPage(*rows, "ss_sale a", "a.saleid", columns, "saleid desc", page, where)
                         : LoadQuery(*rows, mode, "ss_sale a", columns, "saleid desc", page, where);
            // On an empty or failed page firstId stays 0, and the step below then stores no
            // prefetched rows.
            if (result.ok && rows->isActive() && !rows->isEmpty()) {
                rows->first();
                firstId = int(rows->integer(QStringLiteral("saleid")));
                LoadNoteRows(*firstRows, firstId, detailFields);
            }
        } catch (const std::exception&) {
            // A page that broke off is shown as an empty list rather than as part of one.
            rows->close();
            firstId = 0;
        }
        // The step uses the worker's local variables by reference, so it has to finish before this
        // lambda returns.
        w.sync([&](TFrm_SS_SaleQuery1& f) {
            f.ShowLoadedBills(rows, result);
            // Rows read with an older column configuration are dropped; the focused note is then
            // read again with the current fields. This comes before FinishLoad, which focuses the
            // first note and uses them up.
            if (firstId > 0 && firstRows->isActive() && detailFields == f.DetailFieldList)
                f.m_prefetched = {firstId, firstRows};
            f.FinishLoad();
        });
    });
    SetWaitVisible(true, WaitTextLoading);
}

void TFrm_SS_SaleQuery1::ShowLoadedBills(const std::shared_ptr<db::MemTable>& rows,
                                         const LoadResult& result) {
    FDM_Master1.take(*rows);
    Pager->showLoad(result);
}

// Ends a page load on the window. ListLoaded has to be true before the first row is focused, or
// the selection handler would return without showing rows. An empty page clears the rows grid and
// the focused key instead.
void TFrm_SS_SaleQuery1::FinishLoad() {
    SetWaitVisible(false, {});
    ListLoaded = true;
    if (!FDM_Master1.isActive() || FDM_Master1.isEmpty()) {
        m_prefetched = {};
        FDM_Detail1.close();
        FocusedSaleId = 0;
        return;
    }
    // Focusing row 0 raises no change signal when that row is current already. The handler counts
    // m_detailLoads up for a note: if it goes from 7 to 8 the rows are on their way, and if it is
    // still 7 the handler is called by hand.
    const int loads = m_detailLoads;
    FocusFirstGridRow(cxGDBTV_M);
    if (loads == m_detailLoads)
        cxGDBTV_MSelectionChanged();
    // Rows left over are dropped, so that coming back to this note later reads them afresh.
    m_prefetched = {};
}

// The mode is copied into the worker and handed on to ApplyColumnConfig, so the tables that are
// read are exactly those that get applied, even if GridBuildMode changes in between.
void TFrm_SS_SaleQuery1::BuildGridColumns() {
    SetWaitVisible(true, WaitTextGridConfig);
    StartWorker(this, [mode = GridBuildMode](QueryWorker& w) {
        auto headers = std::make_shared<db::MemTable>();
        auto rows = std::make_shared<db::MemTable>();
        auto allRows = std::make_shared<db::MemTable>();
        try {
            if (mode != BuildMode::Rows)
                LoadGridConfig(*headers, MasterGridName, true);
            if (mode != BuildMode::Headers) {
                LoadGridConfig(*rows, DetailGridName, true);
                LoadGridConfig(*allRows, DetailGridName, false);
            }
        } catch (const std::exception&) {
        }
        // Runs after a failed read too, because ApplyColumnConfig is what takes the wait display
        // away.
        w.sync(&TFrm_SS_SaleQuery1::ApplyColumnConfig, mode, headers, rows, allRows);
    });
}

// Applies the headers, the rows or both, then starts the load the new columns need. This is where
// MasterFieldList and DetailFieldList are set, so the queries and the grids always follow the same
// configuration.
void TFrm_SS_SaleQuery1::ApplyColumnConfig(BuildMode mode, const std::shared_ptr<db::MemTable>& headers,
                                           const std::shared_ptr<db::MemTable>& rows,
                                           const std::shared_ptr<db::MemTable>& allRows) {
    if (mode != BuildMode::Rows) {
        // The old records lack the fields of the new columns, so the table is closed before the
        // grid is given them. The same holds for the rows below.
        FDM_Master1.close();
        const ui::GridColumnConfig config = GridColumnsFromConfig(*headers, -1);
        // saleid and billtype are left out because the queries put them in front themselves.
        MasterFieldList = configuredFields(config, {"saleid", "billtype"});
        cxGDBTV_M->setColumnConfig(config);
        cxGDBTV_M->setImageComboItems(
            QStringLiteral("billstate"),
            {{2, QStringLiteral("已作废"), stateIcon(QColor(0xC0, 0x30, 0x30), "废")}});
        cxGDBTV_M->setImageComboItems(
            QStringLiteral("printqty"),
            {{0, QStringLiteral("待打印"), stateIcon(QColor(0x30, 0x80, 0xD0), "印")}});
    }
    if (mode != BuildMode::Headers) {
        FDM_Detail1.close();
        m_detailLayout = GridColumnsFromConfig(*rows, 0);
        m_amountSources = AmountSourceColumns::of(*allRows);
        DetailFieldList = configuredFields(m_detailLayout, {"saleid", "saledetailid"});
        // These fields are read even when the operator has not configured them, since
        // m_amountSources decides from a note's rows which of its columns to show.
        for (const QString& f : AmountSourceColumns::fields())
            if (!DetailFieldList.contains(f, Qt::CaseInsensitive))
                DetailFieldList << f;
        cxGDBTV_D1->setColumnConfig(m_detailLayout);
    }
    SetWaitVisible(false, {});
    // New row columns leave the list in place, so the focused note's rows are enough. In the other
    // modes the list was closed above and is read again, and its first note brings the rows along.
    if (mode == BuildMode::Rows)
        LoadBillDetails();
    else
        LoadBills();
}

// Returns 0 when the list is closed, empty or without a current row; callers take 0 as no note.
int TFrm_SS_SaleQuery1::FocusedBillId() const {
    if (!FDM_Master1.isActive() || FDM_Master1.isEmpty() || FDM_Master1.currentRow() < 0)
        return 0;
    return int(FDM_Master1.integer(QStringLiteral("saleid")));
}

// Shows the rows of the newly focused note, from the rows read with the page if they belong to it,
// otherwise through a worker. Without a focused note the rows grid is emptied.
void TFrm_SS_SaleQuery1::cxGDBTV_MSelectionChanged() {
    if (!ListLoaded)
        return;
    FocusedSaleId = FocusedBillId();
    if (FocusedSaleId <= 0) {
        FDM_Detail1.close();
        return;
    }
    if (m_prefetched.rows && m_prefetched.saleId == FocusedSaleId) {
        ++m_detailLoads; // a row load still running is not shown
        ShowBillDetails(FocusedSaleId, m_prefetched.rows);
        m_prefetched = {};
        return;
    }
    LoadBillDetails();
}

// Centres the indicator on each call, since the grid may have been resized: a 40 pixel indicator
// in an 800 pixel grid goes to x = 380.
void TFrm_SS_SaleQuery1::SetDetailBusy(bool busy) {
    AID_Detail1->move((cxGDBTV_D1->width() - AID_Detail1->width()) / 2,
                      (cxGDBTV_D1->height() - AID_Detail1->height()) / 2);
    AID_Detail1->setVisible(busy);
    ShowActivityIndicator(AID_Detail1, busy);
}

// Each load takes the next number. Moving quickly over three notes starts loads 4, 5 and 6; when 4
// and 5 return, the counter is 6, so they neither show their rows nor hide the indicator that load
// 6 still needs.
void TFrm_SS_SaleQuery1::LoadBillDetails() {
    const int load = ++m_detailLoads;
    SetDetailBusy(true);
    StartWorker(this, [id = FocusedSaleId, fields = DetailFieldList, load](QueryWorker& w) {
        auto rows = std::make_shared<db::MemTable>();
        LoadNoteRows(*rows, id, fields);
        w.sync([&](TFrm_SS_SaleQuery1& f) {
            if (load != f.m_detailLoads)
                return; // a later load shows its rows
            f.ShowBillDetails(id, rows);
            f.SetDetailBusy(false);
        });
    });
}

// The rows go into FDM_Detail1 first, because the choice of amount columns is made from that
// table.
void TFrm_SS_SaleQuery1::ShowBillDetails(int, const std::shared_ptr<db::MemTable>& rows) {
    FDM_Detail1.take(*rows);
    m_amountSources.show(cxGDBTV_D1, m_detailLayout, FDM_Detail1);
}

// Ends by calling the selection handler itself, as the focus does not move and no signal would
// reload the note's rows. If the read fails the closed table makes ShowBillRow keep the old
// header.
void TFrm_SS_SaleQuery1::StartRefreshBillRow(int saleId) {
    SetWaitVisible(true, WaitTextLoading);
    StartWorker(this, [saleId, fields = MasterFieldList](QueryWorker& w) {
        auto stored = std::make_shared<db::MemTable>();
        try {
            LoadBillRow(*stored, saleId, fields);
        } catch (const std::exception&) {
            stored->close();
        }
        w.sync([&](TFrm_SS_SaleQuery1& f) {
            f.ShowBillRow(saleId, stored);
            f.SetWaitVisible(false, {});
            f.cxGDBTV_MSelectionChanged();
        });
    });
}

// Leaves the list untouched when the note is no longer stored or is not on the shown page. Finding
// the row moves the table's cursor, so the current row is noted before and restored at the end.
void TFrm_SS_SaleQuery1::ShowBillRow(int saleId, const std::shared_ptr<db::MemTable>& stored) {
    if (!stored->isActive() || stored->isEmpty() || !FDM_Master1.isActive())
        return;
    const int current = FDM_Master1.currentRow();
    if (!FDM_Master1.locate(QStringLiteral("saleid"), saleId))
        return;
    stored->first();
    FDM_Master1.edit();
    for (int i = 0; i < FDM_Master1.fieldCount(); ++i) {
        // Fields are matched by name, so the two tables need not have their columns in the same
        // order.
        const int from = stored->fieldIndex(FDM_Master1.field(i).name);
        if (from < 0)
            break;
        FDM_Master1.setValue(i, stored->value(from));
    }
    FDM_Master1.post();
    // The values come from the database, so they are merged at once and do not remain as an edit
    // of the list.
    FDM_Master1.mergeChangeLog();
    if (current >= 0)
        FDM_Master1.moveTo(current);
}

// Takes the note out of the shown table and leaves ss_sale alone; a key that is not on the page
// changes nothing.
void TFrm_SS_SaleQuery1::RemoveBillRow(int saleId) {
    if (!FDM_Master1.isActive() || !FDM_Master1.locate(QStringLiteral("saleid"), saleId))
        return;
    FDM_Master1.remove();
    FDM_Master1.mergeChangeLog();
}

// Walks the selection backwards and turns view rows into positions from 1: view rows 0, 2 and 5,
// in that order, give positions 6, 3 and 1. The index is signed, so an empty selection starts at
// -1 and yields an empty list.
QList<TFrm_SS_SaleQuery1::SelectedBill> TFrm_SS_SaleQuery1::SelectedBills() const {
    QList<SelectedBill> bills;
    const QList<SelectedRecord> selected = SelectedRecords(cxGDBTV_M, FDM_Master1, QStringLiteral("saleid"));
    for (qsizetype i = selected.size() - 1; i >= 0; --i)
        bills.append({int(selected[i].key), selected[i].viewRow + 1});
    return bills;
}

// Compares the text of the value, so a negative total counts as not "0" and is coloured like a
// positive one. Each field has its own block, and values that match none keep the style they came
// with.
void TFrm_SS_SaleQuery1::CustomDrawBillCell(const QString& field, const QVariant& value,
                                            ui::CellStyle& style) {
    const QString v = value.toString();
    if (field == QLatin1String("totalqty") && v != QLatin1String("0")) {
        style.foreground = QtyFontColor;
        style.bold = true;
    }
    if (field == QLatin1String("totalamt") && v != QLatin1String("0")) {
        style.foreground = Qt::white;
        style.bold = true;
        style.background = AmountFontColor;
    }
    if (field == QLatin1String("totalprofit") && v != QLatin1String("0")) {
        style.foreground = Qt::white;
        style.bold = true;
        style.background = QueryProfitBackground;
    }
    if (field == QLatin1String("billstate") && v == QLatin1String("0")) {
        style.foreground = BillStateNormalColour;
        style.bold = true;
    }
    // Does not clash with the blocks above, as those for totals need a value other than "0" and
    // billstate is not in TotalFields.
    if (TotalFields.contains(field) && v == QLatin1String("0"))
        style.foreground = Gray;
}
