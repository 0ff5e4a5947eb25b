/*
 * Shows the operation log of one record in a modal grid dialog and lets it be exported. ShowOpLog
 * sets the record id and log kind before exec, since StartLoad copies both when it starts the
 * worker. The worker reads the rows into a table of its own, and ApplyLoadedLog copies them into
 * FDM_Master1 on the UI thread.
 */
#include "queries/Clt_OpLog.h"

#include "core/AppGlobals.h"
#include "core/LoadQuery.h"
#include "core/MyAnonymousProcedure.h"
#include "platform/ui/GridView.h"
#include "shell/FlatButton.h"
#include "shell/GridExport.h"
#include "shell/GridRoutines.h"
#include "shell/TableCopy.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

ui::GridColumnConfig logColumns() {
    ui::GridColumnConfig config;
    config.columns = {ReadOnlyColumn("op_name", "操作员", 90), ReadOnlyColumn("opdate", "操作时间", 150),
                      ReadOnlyColumn("billcode", "单据编号", 150), ReadOnlyColumn("opcontent", "事件", 400)};
    return config;
}

} // namespace

void LoadBillLog(db::MemTable& target, int recordId, int logKind) {
    LoadQuery(target, QueryMode::AllRows, "xt_log", "*", "logid asc", 1,
              SqlText::equals(QStringLiteral("billid"), recordId) &&
                  SqlText::equals(QStringLiteral("logflag"), logKind));
}

TFrm_Clt_OpLog::TFrm_Clt_OpLog(QWidget* owner)
    : GridDialog(owner), Panel1(new QWidget(this)), SpBtAdd(NewFlatButton(Panel1, "SpBtAdd", "导出")),
      SpBtClose(NewFlatButton(Panel1, "SpBtClose", "退出")) {
    setObjectName(QStringLiteral("Frm_Clt_OpLog"));
    setWindowTitle(QStringLiteral("操作日志"));
    cxGDBTV_M->setToolTip(QStringLiteral("单击右键更多操作......"));
    cxGDBTV_M->setColumnConfig(logColumns());
    cxGDBTV_M->setRowCheckBoxes(true);
    auto* tools = new QHBoxLayout(Panel1);
    tools->addWidget(SpBtAdd);
    tools->addStretch();
    tools->addWidget(SpBtClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(cxGDBTV_M, 1);
    connect(SpBtAdd, &QToolButton::clicked, this, &TFrm_Clt_OpLog::SpBtAddClick);
    connect(SpBtClose, &QToolButton::clicked, this, &TFrm_Clt_OpLog::SpBtCloseClick);
}

void TFrm_Clt_OpLog::StartLoad() {
    // Id and kind are captured by value, so the worker does not read the dialog's fields from
    // another thread.
    StartWorker(this, [recordId = LogRecordId, logKind = LogKind](Worker<TFrm_Clt_OpLog>& w) {
        const auto wait = w.waitStep(&TFrm_Clt_OpLog::SetWaitVisible, WaitTextLoading);
        // The shared pointer keeps the rows alive until the UI step has copied them.
        auto loaded = std::make_shared<db::MemTable>();
        LoadBillLog(*loaded, recordId, logKind);
        w.sync(&TFrm_Clt_OpLog::ApplyLoadedLog, loaded);
    });
}

void TFrm_Clt_OpLog::done(int result) {
    // The close button and Esc both end in done, so the table is closed whichever way the window
    // goes.
    FDM_Master1.close();
    QDialog::done(result);
}

void TFrm_Clt_OpLog::ApplyLoadedLog(const std::shared_ptr<db::MemTable>& loaded) {
    CopyMemTable(*loaded, FDM_Master1);
    // Without this, a sort order left on the grid could hide the ascending logid order of the
    // query.
    ClearGridSortOrder(cxGDBTV_M);
}

void TFrm_Clt_OpLog::SpBtAddClick() {
    ExportGridToFile(this, cxGDBTV_M);
}

void TFrm_Clt_OpLog::SpBtCloseClick() {
    close();
}

void ShowOpLog(int recordId, int logKind) {
    TFrm_Clt_OpLog window;
    window.LogRecordId = recordId;
    window.LogKind = logKind;
    window.exec();
}
