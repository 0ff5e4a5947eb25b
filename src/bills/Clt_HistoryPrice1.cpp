/*
 * Lists the stored sale rows of one product in a modal window. ShowHistoryPrice sets the customer,
 * the note's rows and the product code, then runs the window; StartLoad sets the check box and
 * caption and starts a worker for the grid columns, after which StartRowsLoad starts another for
 * the rows. The workers read into tables of their own and pass them to the UI thread, where
 * BuildHistoryGrid and ApplyLoadedRows put them in the grid. SetWaitVisible keeps the busy flag
 * that decides whether a refresh starts at once or after the running load.
 */
#include "bills/Clt_HistoryPrice1.h"

#include "core/AppGlobals.h"
#include "core/LoadQuery.h"
#include "core/MyAnonymousProcedure.h"
#include "note/NoteDocument.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ImageComboDelegate.h"
#include "platform/ui/PopupEdit.h"
#include "shell/Clt_GridCfg.h"
#include "shell/FlatButton.h"
#include "shell/GridConfigColumns.h"
#include "shell/GridConfigStore.h"
#include "shell/GridExport.h"
#include "shell/GridRoutines.h"
#include "shell/WaitLoading1.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {

// The key of the stored column set. StartColumnsLoad reads by it and N5Click opens the
// configuration dialog by it, so both must use the same name for a change to show here.
const QString HistoryGridName = QStringLiteral("历史价格主项");

// The row's own columns, then those of its note that the row does not have already (the note's key and
// capital digits would repeat the row's names).
constexpr char HistoryColumns[] =
    "a.*,b.billcode,b.billdate,b.billsource,b.billtype,b.billstate,b.op_name,b.companyid,b.kh_name,"
    "b.linkman,b.phone,b.adr,b.pactno,b.m_orderno,b.invoiceno,b.shph_name,b.jhfs_name,b.shch_name,"
    "b.zg_name,b.kj_name,b.skr_name,b.ywy_name,b.department_name,b.skfs_name,b.m_remark,b.totalqty,"
    "b.totalmarea,b.totalweight,b.totaltaxamt,b.totalamt,b.totalcostamt,b.totalprofit,b.m_t_fuserdef1,"
    "b.m_t_fuserdef2,b.m_t_fuserdef3,b.cnamt,b.printqty,b.zf_name,b.zfdate";

} // namespace

// A customerId of 7 filters on companyid 7 and the code, -1 on the code alone; 0 is a filter like
// any other. The left join keeps detail rows without a note in the second case, while the customer
// filter drops them because their companyid is null.
void LoadHistoryPrices(db::MemTable& target, const QString& goodsCode, qint64 customerId) {
    SqlCondition where = SqlText::equals(QStringLiteral("a.tablecode"), goodsCode);
    if (customerId >= 0)
        where = SqlText::equals(QStringLiteral("b.companyid"), customerId) && where;
    LoadQuery(target, QueryMode::AllRows, "ss_saledetail a left join ss_sale b on a.saleid=b.saleid",
              HistoryColumns, "b.billdate desc,a.tablecode asc", 1, where);
}

TFrm_Clt_HistoryPrice1::TFrm_Clt_HistoryPrice1(QWidget* owner)
    : GridDialog(owner), m_rows(std::make_shared<db::MemTable>()) {
    setObjectName(QStringLiteral("Frm_Clt_HistoryPrice1"));
    setWindowTitle(QStringLiteral("历史价格"));
    resize(808, 401);
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(50);
    CheckBox1 = new QCheckBox(QStringLiteral("显示全部客户"), Panel3);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setFixedWidth(120);
    LB_Msg = new QLabel(Panel3);
    LB_Msg->setObjectName(QStringLiteral("LB_Msg"));
    LB_Msg->setAlignment(Qt::AlignCenter);
    LB_Msg->setWordWrap(true);
    SpeedButton2 = NewFlatButton(Panel3, "SpeedButton2", "导出");
    SpBtClose = NewFlatButton(Panel3, "SpBtClose", "退出");
    auto* top = new QHBoxLayout(Panel3);
    top->addWidget(CheckBox1);
    top->addWidget(LB_Msg, 1);
    top->addWidget(SpeedButton2);
    top->addWidget(SpBtClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel3);
    layout->addWidget(cxGDBTV_M, 1);

    cxGDBTV_M->setToolTip(QStringLiteral("单击右键更多操作......"));
    cxGDBTV_M->setRowCheckBoxes(true);
    cxGDBTV_M->setSortingEnabled(false);
    cxGDBTV_M->setCellStyler(CustomDrawAmountCell);
    cxGDBTV_M->setContextMenuPolicy(Qt::CustomContextMenu);
    AutoResfreshPop1 = new QMenu(this);
    AutoResfreshPop1->setObjectName(QStringLiteral("AutoResfreshPop1"));
    QAction* refresh =
        AutoResfreshPop1->addAction(QStringLiteral("刷新"), this, &TFrm_Clt_HistoryPrice1::Refresh1Click);
    refresh->setObjectName(QStringLiteral("Refresh1"));
    refresh->setShortcut(Qt::Key_F5);
    refresh->setShortcutContext(Qt::WindowShortcut);
    addAction(refresh);
    AutoResfreshPop1->addSeparator()->setObjectName(QStringLiteral("N4"));
    AutoResfreshPop1->addAction(QStringLiteral("表格列配置"), this, &TFrm_Clt_HistoryPrice1::N5Click)
        ->setObjectName(QStringLiteral("N5"));
    connect(cxGDBTV_M, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { AutoResfreshPop1->popup(cxGDBTV_M->viewport()->mapToGlobal(at)); });
    // The grid gets a bare pointer while m_rows owns the table, so the grid must be given another
    // table, or none, before m_rows lets go of this one.
    cxGDBTV_M->setTable(m_rows.get());
    m_waitDelay.setSingleShot(true);
    m_waitDelay.setInterval(300);
    connect(&m_waitDelay, &QTimer::timeout, this,
            [this] { SetModalWaitVisible(this, ModalWaitWindow, true, m_waitText); });
    connect(CheckBox1, &QCheckBox::toggled, this, &TFrm_Clt_HistoryPrice1::CheckBox1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrm_Clt_HistoryPrice1::SpeedButton2Click);
    connect(SpBtClose, &QToolButton::clicked, this, &TFrm_Clt_HistoryPrice1::SpBtCloseClick);
}

// Customer 0 ticks the box, and StartRowsLoad then asks for all customers. On the first load the
// toggle itself starts nothing, since CheckBox1Click does nothing until m_loaded is set.
void TFrm_Clt_HistoryPrice1::StartLoad() {
    CheckBox1->setChecked(CustomerId == 0);
    if (DetailTable && DetailTable->isActive() && DetailTable->currentRow() >= 0)
        LB_Msg->setText(QStringList{DetailTable->text(QStringLiteral("tablecode")),
                                    DetailTable->text(QStringLiteral("name")),
                                    DetailTable->text(QStringLiteral("goodsmodal"))}
                            .join(QLatin1Char(' ')));
    StartColumnsLoad();
}

// Loads the columns first and then the rows. A failed configuration load is swallowed, and the
// rows are still fetched for the columns the grid has.
void TFrm_Clt_HistoryPrice1::StartColumnsLoad() {
    StartWorker(this, [](Worker<TFrm_Clt_HistoryPrice1>& w) {
        {
            const auto wait = w.waitStep(&TFrm_Clt_HistoryPrice1::SetWaitVisible, WaitTextGridConfig);
            auto config = std::make_shared<db::MemTable>();
            try {
                LoadGridConfig(*config, HistoryGridName, true);
                w.sync(&TFrm_Clt_HistoryPrice1::BuildHistoryGrid, config);
            } catch (...) {
            }
        }
        w.sync(&TFrm_Clt_HistoryPrice1::StartRowsLoad);
    });
}

// The check box and the code are read here on the UI thread and copied into the worker, so a
// change of the box cannot alter a running load. A failed query still hands its table over, so the
// wait ends and the load is counted.
void TFrm_Clt_HistoryPrice1::StartRowsLoad() {
    const qint64 customer = CheckBox1->isChecked() ? -1 : CustomerId;
    SetWaitVisible(true, WaitTextLoading);
    StartWorker(this, [code = GoodsCode, customer](Worker<TFrm_Clt_HistoryPrice1>& w) {
        auto rows = std::make_shared<db::MemTable>();
        try {
            LoadHistoryPrices(*rows, code, customer);
        } catch (...) {
        }
        // The rows shown and the wait ended in one step.
        w.sync([rows](TFrm_Clt_HistoryPrice1& window) {
            // An exception must stop here: if it skipped the end of the wait, m_busy would stay
            // set and later refreshes would only be noted, not run.
            try {
                window.ApplyLoadedRows(rows);
            } catch (...) {
            }
            window.SetWaitVisible(false, QString());
            ++window.m_loadCount;
        });
    });
}

// Members are destroyed before the base class deletes the child widgets, so without this the grid
// would outlive the table it points to.
TFrm_Clt_HistoryPrice1::~TFrm_Clt_HistoryPrice1() {
    cxGDBTV_M->setTable(nullptr);
}

// Showing sets m_busy at once but only arms the 300 ms timer. A load of 100 ms stops the timer
// before it fires and no wait window appears; one of 500 ms shows it for about the last 200 ms.
void TFrm_Clt_HistoryPrice1::SetWaitVisible(bool show, const QString& text) {
    if (show) {
        m_waitText = text;
        m_busy = true;
        m_waitDelay.start();
        return;
    }
    m_waitDelay.stop();
    m_busy = false;
    // A disabled window means that the timer fired and the wait window is up, so the base class
    // has to take it down. After a quick load only the focus moves, and only if there is a row to
    // take it.
    if (!isEnabled())
        GridDialog::SetWaitVisible(false, QString());
    else if (cxGDBTV_M->model()->rowCount() > 0)
        FocusFirstGridRow(cxGDBTV_M);
    // The flag is cleared as it is read, so several refreshes asked for during one load lead to a
    // single reload. This comes last because StartRowsLoad sets m_busy again.
    if (std::exchange(m_reloadWanted, false))
        StartRowsLoad();
}

void TFrm_Clt_HistoryPrice1::BuildHistoryGrid(const std::shared_ptr<db::MemTable>& config) {
    m_rows->close();
    ui::GridColumnConfig columns = GridColumnsFromConfig(*config, 0);
    cxGDBTV_M->setColumnConfig(columns);
    // The field name is matched without regard to case, and only if the configuration makes the
    // column an image combo. State 2 is the one value given a text and icon.
    for (const ui::GridColumn& c : columns.columns)
        if (c.editor == ui::EditorKind::ImageCombo &&
            c.field.compare(QStringLiteral("billstate"), Qt::CaseInsensitive) == 0)
            cxGDBTV_M->setImageComboItems(c.field, {{2, QStringLiteral("已作废"),
                                                     style()->standardIcon(QStyle::SP_DialogCancelButton)}});
}

// The grid moves to the new table before m_rows is replaced, because the assignment may free the
// old table. Setting m_loaded is what lets the check box start loads from then on.
void TFrm_Clt_HistoryPrice1::ApplyLoadedRows(const std::shared_ptr<db::MemTable>& rows) {
    cxGDBTV_M->setTable(rows.get());
    m_rows = rows;
    ClearGridSortOrder(cxGDBTV_M);
    m_loaded = true;
}

void TFrm_Clt_HistoryPrice1::CheckBox1Click() {
    if (m_loaded)
        Refresh1Click();
}

void TFrm_Clt_HistoryPrice1::Refresh1Click() {
    if (m_busy)
        m_reloadWanted = true; // once the running load has ended
    else
        StartRowsLoad();
}

// Ignored while a load runs, unlike a refresh, which is remembered. A true result from the dialog
// reloads the columns and then the rows.
void TFrm_Clt_HistoryPrice1::N5Click() {
    if (!m_busy && ShowGridConfigDialog(HistoryGridName))
        StartColumnsLoad();
}

void TFrm_Clt_HistoryPrice1::SpeedButton2Click() {
    ExportGridToFile(this, cxGDBTV_M);
}

void TFrm_Clt_HistoryPrice1::SpBtCloseClick() {
    close();
}

// Detaches the table before the dialog ends; the destructor does it again for a table set after
// this point.
void TFrm_Clt_HistoryPrice1::done(int result) {
    cxGDBTV_M->setTable(nullptr);
    QDialog::done(result);
}

// The window holds a pointer to the note's rows, which is enough because exec returns only after
// it has closed. A note with companyId 0 opens with all customers ticked.
void ShowHistoryPrice(NoteDocument& note, QWidget* parent) {
    const db::MemTable& rows = note.rows();
    if (!rows.isActive() || rows.isEmpty() || rows.currentRow() < 0)
        return;
    TFrm_Clt_HistoryPrice1 window(parent);
    window.CustomerId = note.companyId();
    window.DetailTable = &rows;
    window.GoodsCode = rows.text(QStringLiteral("tablecode"));
    window.exec();
}
