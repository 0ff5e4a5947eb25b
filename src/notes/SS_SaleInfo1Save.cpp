/*
 * Takes the bill in the form through checking and saving, and guards it against being closed with
 * changes lost. ValidateAndSaveBill posts the open row, validates, builds a request and hands it
 * to a worker; the outcome comes back to SaveFinished. BillMode 0 then goes on to PrepareBill for
 * the next bill, while any other mode closes the host window. For those other modes
 * HasUnsavedChanges uses the same request builder as the save.
 */
#include "notes/SS_SaleInfo1.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/Rights.h"
#include "core/ui/Messages.h"
#include "notes/BillSaveRequest.h"
#include "notes/BillValidation.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"
#include "printing/PrintBill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

using Frame = TFrm_SS_SaleInfo1;

namespace {

// SaveFinished lets this message pass like an empty one, so a save with nothing to write ends as a
// success without a notice.
const QString NothingToSave = QStringLiteral("no");

} // namespace

void Frame::BitBtn1Click() {
    const QString right = BillMode == 0 ? QStringLiteral("0101003") : QStringLiteral("0101004");
    if (!HasRight(right)) {
        ShowInfo(RefusalTextForCode(right));
        return;
    }
    ValidateAndSaveBill();
}

void Frame::BitBtn4Click() {
    if (AskYesNo(QStringLiteral("是否重新开单？")))
        PrepareBill();
}

void Frame::BitBtn3Click() {
    CloseHostWindow();
}

BillSaveInput Frame::SaveInput() const {
    BillSaveInput input;
    input.billMode = BillMode;
    input.saleId = SaleId;
    input.header = HeaderFromBoxes();
    input.totals = Totals;
    input.stored = FDM_Master1;
    return input;
}

void Frame::ValidateAndSaveBill() {
    if (IsBusy())
        return;
    // A cell still being typed into is committed first, then its row posted and so computed.
    if (CellEditorOpen())
        cxGDBTV_D1->setFocus();
    // A row that refuses to post stops the save, since validation and the request work on posted
    // rows.
    if (FDM_Detail1.isActive() && FDM_Detail1.state() != db::TableState::Browse && !FDM_Detail1.post())
        return;
    if (const QString refusal = ValidateBill(Box_Company->text(), Label1->text(), FDM_Detail1, Totals);
        !refusal.isEmpty()) {
        ShowInfo(refusal);
        return;
    }
    std::optional<SaveRequest> request;
    try {
        request = BuildBillSaveRequest(SaveInput(), FDM_Detail1);
    } catch (const std::exception&) {
        ShowInfo(QStringLiteral("保存失败！"));
        return;
    }
    if (!request) {
        SaveFinished({NothingToSave, 0});
        return;
    }
    BeginWork();
    StartWorker(this, [request = std::move(*request)](Worker<Frame>& w) {
        BillSaveResult result;
        {
            // The inner block ends the wait display and the busy state before SaveFinished runs,
            // which may show a message or close the window.
            const auto wait = w.during([](Frame& f) { f.SetWaitVisible(true, WaitTextSaving, 0); },
                                       [](Frame& f) {
                                           f.SetWaitVisible(false, QString(), 0);
                                           f.EndWork();
                                       });
            result = RunBillSaveRequest(request);
        }
        w.sync(&Frame::SaveFinished, result);
    });
}

void Frame::SaveFinished(const BillSaveResult& result) {
    if (!result.message.isEmpty() && result.message != NothingToSave) {
        // Everything typed stays for a correction and another save.
        ShowInfo(result.message);
        return;
    }
    if (BillMode != 0) {
        // Must be set before the window closes: ConfirmClose then agrees without asking.
        Saved = 1;
        FDM_Detail1.mergeChangeLog();
        CloseHostWindow();
        return;
    }
    // PrintSavedBill reads SaleId, so the new key is stored before printing.
    SaleId = int(result.key);
    if (CheckBox1->isChecked() && BoxPrintStyle->count() > 0)
        PrintSavedBill();
    PrepareBill();
}

void Frame::PrintSavedBill() {
    PrintRequest request;
    request.saleid = SaleId;
    request.printcfgid = BoxPrintStyle->currentData().toInt();
    PrintBill(request, this);
}

void Frame::CloseHostWindow() {
    QWidget* host = parentWidget();
    if (!host)
        return;
    if (auto* tab = qobject_cast<QMdiSubWindow*>(host->parentWidget()))
        tab->close();
    else
        host->close();
}

bool Frame::HasUnsavedChanges() const {
    if (!FDM_Detail1.isActive() || FDM_Detail1.viewsSuspended())
        return false;
    if (FDM_Detail1.state() != db::TableState::Browse)
        return true;
    if (BillMode == 0)
        return !FDM_Detail1.isEmpty() || !Box_Company->text().isEmpty();
    if (!FDM_Master1 || !BitBtn1->isEnabled())
        return false;
    // A trial request decides: if none is built, there is nothing to save. The totals are summed
    // afresh from the rows instead of being taken from the form.
    BillSaveInput input = SaveInput();
    input.totals = SumBillRows(FDM_Detail1);
    try {
        return BuildBillSaveRequest(input, FDM_Detail1).has_value();
    } catch (const std::exception&) {
        // A bill that cannot be turned into a request counts as changed, so the user is asked
        // before it is dropped.
        return true;
    }
}

bool Frame::ConfirmClose() {
    if (Saved)
        return true;
    // While work is running, closing is refused without a question.
    if (IsBusy())
        return false;
    return !HasUnsavedChanges() || AskYesNo(QStringLiteral("当前单据尚未保存，是否确定放弃并关闭？"));
}
