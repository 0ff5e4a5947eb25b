/*
 * Edits two sets of settings in grids bound to in-memory tables and saves them together. Showing
 * the window starts two independent workers; each loads into a table of its own, and a UI step
 * copies the rows into the table behind the grid. From then on a before-post hook normalizes each
 * row the operator changes. Saving posts unfinished edits, checks the settings and passes a
 * request built from both tables to another worker. Success sets SavedFlag and closes the window.
 */
#include "admin/Clt_SysCfg.h"

#include "admin/SysCfgRows.h"
#include "admin/SysCfgValueDelegate.h"
#include "core/AppGlobals.h"
#include "core/LoadQuery.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowRoutines.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/GridView.h"
#include "shell/FitColumns.h"
#include "shell/GridRoutines.h"
#include "shell/TableCopy.h"
#include "shell/WaitLoading1.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using SysCfgWorker = Worker<TFrm_Clt_SysCfg>;

ui::GridColumn column(const char* field, const char* caption, int width, ui::EditorKind editor,
                      bool readOnly) {
    ui::GridColumn c;
    c.field = QLatin1String(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    c.editor = editor;
    c.readOnly = readOnly;
    return c;
}

// Only the value can be edited; name and remark are there to read.
ui::GridColumnConfig settingColumns() {
    using K = ui::EditorKind;
    return {{column("name", "功能名称", 300, K::Text, true), column("cfgvalues", "值", 200, K::Text, false),
             column("remark", "说明", 400, K::Text, true)}};
}

// The example column is read-only because it is a result of the other columns and not an input.
ui::GridColumnConfig numberingColumns() {
    using K = ui::EditorKind;
    return {{column("billtype", "单据类型", 100, K::Text, true),
             column("billmark", "单据单号", 100, K::Text, false),
             column("codetype", "编号方式", 120, K::Combo, false),
             column("separator", "分隔符", 90, K::Combo, false),
             column("startno", "起始编号", 140, K::Combo, false),
             column("dateseparator", "日期包含分隔符", 100, K::CheckBox, false),
             column("notype", "当日日期连续流水", 120, K::CheckBox, false),
             column("departmentlimit", "按部门生成编号", 100, K::CheckBox, false),
             column("example", "示例", 200, K::Text, true)}};
}

// The view only points at the table, which belongs to the dialog; whoever destroys the table must
// detach it from the view first. Sorting and moving columns are switched off, so rows and columns
// keep the order given here.
ui::GridView* settingsGrid(QWidget* parent, const char* name, db::MemTable* table,
                           const ui::GridColumnConfig& columns) {
    auto* view = new ui::GridView(parent);
    view->setObjectName(QString::fromLatin1(name));
    ApplyGridStyles(view);
    view->setColumnConfig(columns);
    view->setSortingEnabled(false);
    view->setEditable(true);
    view->horizontalHeader()->setSectionsMovable(false);
    FitColumnsToWidth(view);
    view->setTable(table);
    return view;
}

// A row still being edited is not yet part of the table's posted data, so a save without this step
// could miss the last change. A table in another state has nothing to post and is left alone.
void postPendingEdit(db::MemTable& table) {
    if (table.state() == db::TableState::Edit || table.state() == db::TableState::Insert)
        table.post();
}

} // namespace

void LoadAccountSet(db::MemTable& target) {
    LoadQuery(target, QueryMode::AllRows, "xt_accountset", "*", "remark asc,cfgkey asc", 1,
              SqlText(QStringLiteral("typeflag=0")));
}

void LoadBillConfig(db::MemTable& target) {
    LoadQuery(target, QueryMode::AllRows, "xt_billconfig", "*", "billconfigid asc", 1, {});
}

TFrm_Clt_SysCfg::TFrm_Clt_SysCfg(QWidget* owner)
    : TypedWorkDialog(owner), cxPageControl1(new QTabWidget(this)), AID_Tree(new ui::ActivityIndicator(this)),
      BitBtn4(new QPushButton(QStringLiteral("保存(&S)"), this)),
      BitBtn1(new QPushButton(QStringLiteral("退出(&C)"), this)) {
    setObjectName(QStringLiteral("Frm_Clt_SysCfg"));
    setWindowTitle(QStringLiteral("系统设置"));
    cxGrid1DBTableView1 = settingsGrid(cxPageControl1, "cxGrid1DBTableView1", &FDM_Master1, settingColumns());
    // A row whose key holds a number takes its value in a number box.
    cxGrid1DBTableView1->setItemDelegateForColumn(
        cxGrid1DBTableView1->shownColumnOfField(QStringLiteral("cfgvalues")),
        new SysCfgValueDelegate(
            [this](const QModelIndex& index) {
                // The delegate passes a row of the view, which has to be translated into a row of
                // the table. If the row or the cfgkey field cannot be found, the key is empty.
                const int row = cxGrid1DBTableView1->sourceRow(index.row());
                const int key = FDM_Master1.fieldIndex(QStringLiteral("cfgkey"));
                return row < 0 || key < 0 ? QString() : FDM_Master1.value(row, key).toString();
            },
            this));
    cxGrid2DBTableView1 =
        settingsGrid(cxPageControl1, "cxGrid2DBTableView1", &FDM_Master2, numberingColumns());
    cxGrid2DBTableView1->setComboItems(QStringLiteral("codetype"), NumberingCodeTypes());
    // The empty entry lets a numbering rule do without a separator.
    cxGrid2DBTableView1->setComboItems(QStringLiteral("separator"), {QString(), "-", "."});
    cxGrid2DBTableView1->setComboItems(QStringLiteral("startno"), NumberingStartNumbers());
    cxPageControl1->addTab(cxGrid1DBTableView1, QStringLiteral("功能设置"));
    cxPageControl1->addTab(cxGrid2DBTableView1, QStringLiteral("编号设置"));

    AID_Tree->setObjectName(QStringLiteral("AID_Tree"));
    AID_Tree->setFixedSize(24, 24);
    AID_Tree->hide();
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Keeps Enter, pressed while working in a grid, from setting off a button.
    BitBtn4->setAutoDefault(false);
    BitBtn1->setAutoDefault(false);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrm_Clt_SysCfg::BitBtn4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AID_Tree);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn4);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxPageControl1, 1);
    layout->addLayout(buttons);
}

// Members are destroyed before the QObject base deletes the child widgets, so without this the
// views would still point at tables that no longer exist.
TFrm_Clt_SysCfg::~TFrm_Clt_SysCfg() {
    cxGrid1DBTableView1->setTable(nullptr);
    cxGrid2DBTableView1->setTable(nullptr);
}

QDate TFrm_Clt_SysCfg::Today() const {
    return ExampleDate.isValid() ? ExampleDate : QDate::currentDate();
}

// Sizes the window before it appears and loads only when the program itself shows it. A
// spontaneous show, such as a return from minimised, must not load again, as that would overwrite
// unsaved edits.
void TFrm_Clt_SysCfg::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        SizeToMainArea(this);
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    StartAccountSetLoad();
    StartBillConfigLoad();
}

void TFrm_Clt_SysCfg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    EnforceMinSize(this);
}

void TFrm_Clt_SysCfg::SetWaitVisible(bool show, const QString& text) {
    SetSharedWaitVisible(this, show, text);
}

// The numbering load has its own indicator, apart from the wait window used by the settings load.
// Both can run at once, and the end of one does not hide the sign of the other.
void TFrm_Clt_SysCfg::SetNumberingBusy(bool busy) {
    AID_Tree->setVisible(busy);
    ShowActivityIndicator(AID_Tree, busy);
}

void TFrm_Clt_SysCfg::StartAccountSetLoad() {
    StartWorker(this, [](SysCfgWorker& w) {
        // Declared for the whole worker body, unlike in StartSave, so the wait step ends only
        // after the rows have been handed to ApplyAccountSet.
        const auto wait = w.waitStep(&TFrm_Clt_SysCfg::SetWaitVisible, WaitTextLoading);
        // The worker fills a private table, because FDM_Master1 is bound to a visible grid and is
        // changed only in the UI step.
        auto rows = std::make_shared<db::MemTable>();
        LoadAccountSet(*rows);
        w.sync(&TFrm_Clt_SysCfg::ApplyAccountSet, rows);
    });
}

void TFrm_Clt_SysCfg::StartBillConfigLoad() {
    StartWorker(this, [](SysCfgWorker& w) {
        const auto busy = w.during([](TFrm_Clt_SysCfg& d) { d.SetNumberingBusy(true); },
                                   [](TFrm_Clt_SysCfg& d) { d.SetNumberingBusy(false); });
        auto rows = std::make_shared<db::MemTable>();
        LoadBillConfig(*rows);
        w.sync(&TFrm_Clt_SysCfg::ApplyBillConfig, rows);
    });
}

// The row checks apply to the operator's edits only, not to the rows as they are copied in.
void TFrm_Clt_SysCfg::ApplyAccountSet(const std::shared_ptr<db::MemTable>& rows) {
    FDM_Master1.setBeforePost({});
    CopyMemTable(*rows, FDM_Master1);
    FDM_Master1.setBeforePost([](db::MemTable& row) {
        NormalizeSettingRow(row);
        return true;
    });
    ClearGridSortOrder(cxGrid1DBTableView1);
    // Comes after the copy, so the freshly loaded rows are the values kept.
    KeepEnteredValues(cxGrid1DBTableView1);
}

void TFrm_Clt_SysCfg::ApplyBillConfig(const std::shared_ptr<db::MemTable>& rows) {
    FDM_Master2.setBeforePost({});
    CopyMemTable(*rows, FDM_Master2);
    // Today() is asked at each post and not captured once, so a window left open past midnight
    // uses the new day unless ExampleDate is set.
    FDM_Master2.setBeforePost([this](db::MemTable& row) {
        NormalizeNumberingRow(row, Today());
        return true;
    });
    ClearGridSortOrder(cxGrid2DBTableView1);
    KeepEnteredValues(cxGrid2DBTableView1);
}

// Posting comes first so that the check and the request see the last edit. Only the settings are
// checked for refusal here; the numbering rules go on as their hook left them.
void TFrm_Clt_SysCfg::BitBtn4Click() {
    postPendingEdit(FDM_Master1);
    postPendingEdit(FDM_Master2);
    if (const QString refused = RefuseSettingValues(FDM_Master1); !refused.isEmpty()) {
        // The refused value is on the settings tab, which may be hidden behind the numbering tab
        // when the message appears.
        cxPageControl1->setCurrentIndex(0);
        ShowInfo(refused);
        return;
    }
    StartSave();
}

void TFrm_Clt_SysCfg::StartSave() {
    // The request is built in the capture, before the worker starts, so the worker never reads the
    // tables the grids are using.
    StartWorker(this, [request = SysCfgSaveRequest(FDM_Master1, FDM_Master2)](SysCfgWorker& w) {
        QString message;
        {
            const auto wait = w.waitStep(&TFrm_Clt_SysCfg::SetWaitVisible, WaitTextSaving);
            message = SaveSysCfg(request);
        }
        w.sync(&TFrm_Clt_SysCfg::SaveDone, message);
    });
}

void TFrm_Clt_SysCfg::SaveDone(const QString& message) {
    if (!message.isEmpty()) {
        ShowInfo(message);
        return;
    }
    // Set before accept() so that it already holds when the dialog returns; after a failure it
    // stays unchanged and the edits remain on screen.
    SavedFlag = 1;
    accept();
}
