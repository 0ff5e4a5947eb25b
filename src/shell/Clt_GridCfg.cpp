/*
 * Lets an operator edit the column settings of one grid and store them as personal rows. Loading,
 * saving and restoring follow one pattern: the UI thread copies what the job needs, a worker does
 * the database work under a wait notice, and a sync call hands the result back to a method of the
 * dialog. An empty result text means success. Both a save and a restore end in a fresh load, so
 * the grid shows what is stored. Changed tells the caller whether its grid may need rebuilding.
 */
#include "shell/Clt_GridCfg.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/Rights.h"
#include "core/TableWriters.h"
#include "core/Worker.h"
#include "core/ui/Messages.h"
#include "platform/ui/GridView.h"
#include "shell/GridConfigStore.h"
#include "shell/GridRoutines.h"
#include "shell/TableCopy.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using GridCfgWorker = Worker<TFrm_Clt_GridCfg>;

// Captions are decoded as UTF-8 because the literals are Chinese text. With decimals at 0, the
// width and order columns are edited as whole numbers.
ui::GridColumn dialogColumn(const char* field, const char* caption, int width, ui::EditorKind editor,
                            bool readOnly = false) {
    ui::GridColumn c;
    c.field = QLatin1String(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    c.editor = editor;
    c.readOnly = readOnly;
    c.decimals = 0;
    return c;
}

// Just the system caption is read-only; it tells the operator which column a row stands for while
// the other four fields are changed.
ui::GridColumnConfig dialogColumns() {
    ui::GridColumnConfig config;
    config.columns = {dialogColumn("d_colcaption", "系统列名", 120, ui::EditorKind::Text, true),
                      dialogColumn("m_colcaption", "自定义列名", 120, ui::EditorKind::Text),
                      dialogColumn("m_colwidth", "自定义列宽", 90, ui::EditorKind::Currency),
                      dialogColumn("m_colno", "自定义顺序", 90, ui::EditorKind::Currency),
                      dialogColumn("m_showflag", "显示列", 70, ui::EditorKind::CheckBox)};
    return config;
}

// The fixed captions are drawn red and bold on the button colour.
void drawFixedCaptions(const QString& field, const QVariant&, ui::CellStyle& style) {
    if (field == u"d_colcaption" || field == u"b_colcaption" || field == u"e_colcaption") {
        style.foreground = Qt::red;
        style.bold = true;
        style.background = QPalette().color(QPalette::Button);
    }
}

// Both conditions are needed: the result goes to a delete, and without the staff id it would hit
// other operators' rows, without the grid name this operator's other grids.
SqlCondition operatorRows(const QString& gridName) {
    return SqlText::equals(QStringLiteral("staffid"), CurrentStaffId) &&
           SqlText::equals(QStringLiteral("gridname"), gridName);
}

} // namespace

// The buttons take Panel1 as their parent in the initialiser list, which works because Panel1 is
// declared before them in the class; members are initialised in declaration order.
TFrm_Clt_GridCfg::TFrm_Clt_GridCfg(QWidget* owner)
    : GridDialog(owner), Panel1(new QWidget(this)), SpeedButton7(new QToolButton(Panel1)),
      BitBtn1(new QPushButton(QStringLiteral("保存(&S)"), Panel1)),
      BitBtn3(new QPushButton(QStringLiteral("退出(&C)"), Panel1)) {
    setObjectName(QStringLiteral("Frm_Clt_GridCfg"));
    setWindowTitle(QStringLiteral("表格列配置"));
    cxGDBTV_M->setColumnConfig(dialogColumns());
    cxGDBTV_M->setSortingEnabled(false);
    cxGDBTV_M->setEditable(true);
    cxGDBTV_M->setEnterMovesToNextCell(true);
    cxGDBTV_M->setCellStyler(drawFixedCaptions);
    SpeedButton7->setObjectName(QStringLiteral("SpeedButton7"));
    SpeedButton7->setText(QStringLiteral("恢复默认列配置"));
    SpeedButton7->setAutoRaise(true);
    SpeedButton7->setStyleSheet(QStringLiteral("color: green"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // In a dialog an auto-default button reacts to Enter, which here has to move to the next cell
    // of the grid.
    BitBtn1->setAutoDefault(false);
    BitBtn3->setAutoDefault(false);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(SpeedButton7);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxGDBTV_M, 1);
    layout->addWidget(Panel1);
    connect(SpeedButton7, &QToolButton::clicked, this, &TFrm_Clt_GridCfg::SpeedButton7Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Clt_GridCfg::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrm_Clt_GridCfg::BitBtn3Click);
}

void TFrm_Clt_GridCfg::StartConfigLoad() {
    // The grid name is copied into the job, and the rows are read into a table of the job's own,
    // so the worker does not touch the dialog's data. The shared pointer keeps that table alive
    // until the UI thread has copied it.
    StartWorker(this, [gridName = GridName](GridCfgWorker& w) {
        const auto wait = w.waitStep(&TFrm_Clt_GridCfg::SetWaitVisible, WaitTextLoading);
        auto loaded = std::make_shared<db::MemTable>();
        const QString source = LoadGridConfig(*loaded, gridName, false);
        w.sync(&TFrm_Clt_GridCfg::ApplyLoadedConfig, source, loaded);
    });
}

void TFrm_Clt_GridCfg::ApplyLoadedConfig(const QString& source, const std::shared_ptr<db::MemTable>& loaded) {
    // Runs on the UI thread, where the table behind the grid may be replaced.
    CopyMemTable(*loaded, FDM_Master1);
    ConfigSource = source;
    setWindowTitle(QStringLiteral("表格列配置(当前：") + ConfigSource + u')');
}

// A row still being typed in is in state Edit or Insert, and its values are not yet part of the
// posted rows. Posting first makes a save include the last cell.
void TFrm_Clt_GridCfg::PostPendingEdit() {
    if (FDM_Master1.state() == db::TableState::Edit || FDM_Master1.state() == db::TableState::Insert)
        FDM_Master1.post();
}

void TFrm_Clt_GridCfg::BitBtn1Click() {
    PostPendingEdit();
    StartConfigSave();
}

void TFrm_Clt_GridCfg::StartConfigSave() {
    // The capture is evaluated before the worker starts, so the rows are a snapshot taken on the
    // calling thread, and later typing does not reach the running save.
    StartWorker(this, [rows = GridConfigRows::of(FDM_Master1), gridName = GridName](GridCfgWorker& w) {
        QString result;
        {
            // The inner block ends the wait step before the result is reported, so the message box
            // does not open underneath it.
            const auto wait = w.waitStep(&TFrm_Clt_GridCfg::SetWaitVisible, WaitTextSaving);
            result = SaveStaffGridConfig(rows, gridName);
        }
        w.sync(&TFrm_Clt_GridCfg::ConfigSaved, result);
    });
}

void TFrm_Clt_GridCfg::ConfigSaved(const QString& result) {
    // On failure nothing is reloaded: the typed values stay in the grid and the operator can try
    // again.
    if (!result.isEmpty()) {
        ShowInfo(result);
        return;
    }
    Changed = true;
    ShowInfo(QStringLiteral("保存成功！"));
    StartConfigLoad();
}

void TFrm_Clt_GridCfg::SpeedButton7Click() {
    if (!AskYesNoDefaultNo(QStringLiteral("是否确定恢复默认列配置？")))
        return;
    // Closes an open row edit before the reload replaces the rows.
    PostPendingEdit();
    StartRestoreDefaults();
    Changed = true;
}

// Writes no default values: it deletes the operator's own rows for this grid, and the load that
// follows a successful delete shows what then applies.
void TFrm_Clt_GridCfg::StartRestoreDefaults() {
    StartWorker(this, [gridName = GridName](GridCfgWorker& w) {
        QString result;
        {
            const auto wait = w.waitStep(&TFrm_Clt_GridCfg::SetWaitVisible,
                                         QStringLiteral("正在恢复默认列配置，请稍候......"));
            result = DeleteTableRows(QStringLiteral("aa_stafflvcfg"), operatorRows(gridName));
        }
        w.sync(&TFrm_Clt_GridCfg::DefaultsRestored, result);
    });
}

void TFrm_Clt_GridCfg::DefaultsRestored(const QString& result) {
    if (!result.isEmpty()) {
        ShowInfo(result);
        return;
    }
    StartConfigLoad();
}

void TFrm_Clt_GridCfg::BitBtn3Click() {
    close();
}

bool ShowGridConfigDialog(const QString& gridName) {
    if (!HasRight(QStringLiteral("0101903"))) {
        ShowInfo(RefusalText(QStringLiteral("表格列配置"), QStringLiteral("新增")));
        return false;
    }
    TFrm_Clt_GridCfg dialog;
    // Has to be set before exec(), because each worker copies GridName when it starts.
    dialog.GridName = gridName;
    dialog.exec();
    return dialog.Changed;
}
