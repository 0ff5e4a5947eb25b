/*
 * Takes a note from the save button to its end and decides whether the editor may close.
 * ValidateAndSaveBill checks the note and builds the request on the UI thread, a worker runs it,
 * and SaveFinished gets the result. A stored note then closes its window, while a new one is
 * printed if wanted and followed by the next.
 */
#include "bills/SS_SaleInfo1.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/Rights.h"
#include "core/ui/Messages.h"
#include "note/NoteDocument.h"
#include "note/NoteSaveRequest.h"
#include "note/NoteValidation.h"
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

void Frame::BitBtn1Click() {
    const QString right = m_note->mode() == 0 ? QStringLiteral("0101003") : QStringLiteral("0101004");
    if (!HasRight(right)) {
        ShowInfo(RefusalTextForCode(right));
        return;
    }
    ValidateAndSaveBill();
}

void Frame::BitBtn4Click() {
    if (AskYesNoDefaultNo(QStringLiteral("是否重新开单？")))
        PrepareBill();
}

void Frame::BitBtn3Click() {
    CloseHostWindow();
}

void Frame::ValidateAndSaveBill() {
    // Stops a second save while the first one, or a load, still runs.
    if (IsBusy())
        return;
    // A cell still being typed into is committed first, then its row posted and so computed.
    if (CellEditorOpen())
        cxGDBTV_D1->setFocus();
    if (FDM_Detail1.isActive() && FDM_Detail1.state() != db::TableState::Browse && !FDM_Detail1.post())
        return;
    NoteTotals totals{};
    // Also fills `totals`, which the request below is built with.
    if (const QString refusal =
            ValidateNote(Box_Company->text(), Label1->text(), FDM_Detail1, m_note->settings(), totals);
        !refusal.isEmpty()) {
        ShowInfo(refusal);
        return;
    }
    std::optional<SaveRequest> request;
    try {
        request = m_note->saveRequest(totals);
    } catch (const std::exception&) {
        ShowInfo(QStringLiteral("保存失败！"));
        return;
    }
    // No request means nothing differs from what is stored; a stored note then closes just as
    // after a save.
    if (!request) {
        SaveFinished(SaveOutcome::nothingChanged(), 0, {});
        return;
    }
    BeginWork();
    // The worker owns the request and so does not touch the note itself.
    StartWorker(this, [request = std::move(*request)](Worker<Frame>& w) {
        NoteSaveResult result;
        {
            // Ends with the inner block, before SaveFinished is called, so its messages appear
            // with the wait text gone and the work no longer counted.
            const auto wait = w.during([](Frame& f) { f.SetWaitVisible(true, WaitTextSaving, 0); },
                                       [](Frame& f) {
                                           f.SetWaitVisible(false, QString(), 0);
                                           f.EndWork();
                                       });
            result = RunNoteSaveRequest(request);
        }
        w.sync(&Frame::SaveFinished, SaveOutcome(result.message), result.key, result.billCode);
    });
}

void Frame::SaveFinished(const SaveOutcome& outcome, qint64 saleId, const QString& billCode) {
    if (outcome.refused()) {
        // Everything typed stays for a correction and another save.
        ShowInfo(outcome.message());
        return;
    }
    if (m_note->mode() != 0) {
        // Set before closing, because confirmDiscard lets the window go without a question on it.
        Saved = 1;
        FDM_Detail1.mergeChangeLog();
        CloseHostWindow();
        return;
    }
    // The number shown was stored by another save meanwhile: the note got the next free one.
    if (const QString shown = Edit1->text().trimmed(); !shown.isEmpty() && billCode != shown)
        ShowInfo(QStringLiteral("单据编号 %1 已被其他单据使用，本单已保存为 %2。").arg(shown, billCode));
    // Printing comes before PrepareBill, which refills the styles and would put the choice back to
    // the first one.
    if (CheckBox1->isChecked() && BoxPrintStyle->count() > 0)
        PrintSavedBill(saleId);
    PrepareBill();
}

void Frame::PrintSavedBill(qint64 saleId) {
    PrintRequest request;
    request.saleid = int(saleId);
    request.printcfgid = BoxPrintStyle->currentData().toInt();
    PrintBill(request, this);
}

void Frame::CloseHostWindow() {
    QWidget* host = parentWidget();
    if (!host)
        return;
    // In an MDI area the subwindow around the host is the one to close.
    if (auto* tab = qobject_cast<QMdiSubWindow*>(host->parentWidget()))
        tab->close();
    else
        host->close();
}

bool Frame::hasUnsavedWork() const {
    if (!FDM_Detail1.isActive() || m_note->loading())
        return false;
    if (FDM_Detail1.state() != db::TableState::Browse)
        return true;
    if (m_note->mode() == 0)
        return !FDM_Detail1.isEmpty() || !Box_Company->text().isEmpty();
    // A stored note that was not found or is locked cannot be saved, so there is nothing to ask
    // about.
    if (!m_note->stored() || !BitBtn1->isEnabled())
        return false;
    try {
        // Asks the same question as a save: a request exists only when something differs. An error
        // counts as unsaved work, so the user is asked rather than losing input.
        return m_note->saveRequest().has_value();
    } catch (const std::exception&) {
        return true;
    }
}

bool Frame::confirmDiscard() {
    // Tested first, so that a finished save closes whatever else is going on.
    if (Saved)
        return true;
    if (IsBusy())
        return false;
    return !hasUnsavedWork() || AskYesNoDefaultNo(QStringLiteral("当前单据尚未保存，是否确定放弃并关闭？"));
}
