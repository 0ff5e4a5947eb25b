#pragma once

#include "shell/GridDialog.h"

#include <memory>

class QToolButton;

// The operation log "操作日志" of one record: its xt_log rows of one log kind, oldest first, with an export.
class TFrm_Clt_OpLog : public GridDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_OpLog(QWidget* owner = nullptr);

    int LogRecordId = 0; // xt_log.billid
    int LogKind = 0;     // xt_log.logflag; 0 delivery notes

    QWidget* Panel1;
    QToolButton* SpBtAdd;
    QToolButton* SpBtClose;

    void SpBtAddClick();
    void SpBtCloseClick();

    // The step the load worker hands to the UI thread.
    void ApplyLoadedLog(const std::shared_ptr<db::MemTable>& loaded);

protected:
    void StartLoad() override;
    void done(int result) override;
};

// Reads the xt_log rows of a record into the table, oldest first (logid ascending).
void LoadBillLog(db::MemTable& target, int recordId, int logKind);

// Shows the operation log of a record modally (the note query passes the note's saleid and kind 0).
void ShowOpLog(int recordId, int logKind);
