// The actions of the note query on its focused and selected notes.
#include "queries/SS_SaleQuery1.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/Rights.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowRoutines.h"
#include "bills/AA_ModalEdit1.h"
#include "note/ChangeSaleBillState.h"
#include "bills/CopyBill.h"
#include "platform/ui/GridView.h"
#include "printing/Clt_FrxExport1.h"
#include "printing/ExportPrintImages.h"
#include "printing/PrintBill.h"
#include "printing/PrintSelectedBills.h"
#include "printing/PrintStyles.h"
#include "queries/Clt_OpLog.h"
#include "shell/Clt_GridCfg.h"
#include "shell/Clt_ShowBillInfo.h"
#include "shell/GridExport.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {

using QueryWorker = Worker<TFrm_SS_SaleQuery1>;

// The right of an action; without it the refusal is shown.
bool CheckRight(const char* code) {
    // The refusal is shown here, so the callers just return when the result is false.
    if (HasRight(QLatin1String(code)))
        return true;
    ShowInfo(RefusalTextForCode(QLatin1String(code)));
    return false;
}

// What ChangeSelectedBills needs to know about one action: the right checked before anything else,
// and the question the user must answer with yes before a note is touched.
struct StateChange {
    NoteAction action;
    const char* right;
    const char* question;
};

// The position in this table is the number passed to ChangeSelectedBills: N1Click passes 0 (void),
// N2Click 1 (unvoid) and SpBtDeleteClick 2 (delete). Reordering the rows without changing those
// callers would run the wrong action.
const StateChange StateChanges[] = {
    {NoteAction::Void, "0101208", "是否确定作废单据？"},
    {NoteAction::Unvoid, "0101209", "是否确定反作废单据？"},
    {NoteAction::Delete, "0101205", "是否确定删除？"},
};

} // namespace

void TFrm_SS_SaleQuery1::N8Click() {
    const int saleId = FocusedBillId();
    // A result of zero or less counts as no focused note; the other handlers that work on the
    // focused note test it the same way.
    if (saleId <= 0)
        return;
    // The row is read again only when the edit returns true; otherwise the list stays as it is.
    if (EditStoredBill(this, saleId))
        StartRefreshBillRow(saleId);
}

void TFrm_SS_SaleQuery1::N7Click() {
    if (const int saleId = FocusedBillId(); saleId > 0)
        CopyBillIntoNewNote(saleId);
}

void TFrm_SS_SaleQuery1::N1Click() {
    ChangeSelectedBills(0);
}
void TFrm_SS_SaleQuery1::N2Click() {
    ChangeSelectedBills(1);
}
void TFrm_SS_SaleQuery1::SpBtDeleteClick() {
    ChangeSelectedBills(2);
}

// Voids, unvoids or deletes the selected notes on a worker, each in its own transaction, from the last
// selected up: a changed note's row shows it as stored, a deleted note's row goes; a note no longer in the
// state the action needs (changed or deleted elsewhere) is listed with its row number and left as it is.
void TFrm_SS_SaleQuery1::ChangeSelectedBills(int action) {
    // The index is not checked here, so action must be 0 to 2.
    const StateChange& change = StateChanges[action];
    if (!CheckRight(change.right))
        return;
    if (!FDM_Master1.isActive() || FDM_Master1.isEmpty())
        return;
    if (!AskYesNoDefaultNo(QString::fromUtf8(change.question)))
        return;
    // The selection is taken before the worker starts and handed over as a copy, so rows that are
    // removed or redrawn during the run do not change the set of notes being worked on.
    const QList<SelectedBill> bills = SelectedBills();
    // Rows change as the notes are done: no row loads meanwhile.
    ListLoaded = false;
    SetWaitVisible(true, WaitTextSaving);
    // Everything the worker needs is captured by value, so its loop reads no member of the window;
    // changes to the list go through w.sync.
    StartWorker(this, [bills, what = change.action, fields = MasterFieldList](QueryWorker& w) {
        QString failed;
        for (const SelectedBill& bill : bills) {
            try {
                const QString message = ChangeSaleBillState(0, what, bill.saleid);
                // An empty message means the change was made. A message is a refusal of this one
                // note, and the loop goes on with the next; an exception, in contrast, ends the
                // loop below.
                if (!message.isEmpty()) {
                    failed += QStringLiteral("序号%1：%2\r\n").arg(bill.position).arg(message);
                } else if (what == NoteAction::Delete) {
                    w.sync(&TFrm_SS_SaleQuery1::RemoveBillRow, bill.saleid);
                } else {
                    // The stored row is loaded here on the worker, and the shared pointer then
                    // hands it to the window, which just has to show it.
                    auto stored = std::make_shared<db::MemTable>();
                    LoadBillRow(*stored, bill.saleid, fields);
                    w.sync(&TFrm_SS_SaleQuery1::ShowBillRow, bill.saleid, stored);
                }
            } catch (const std::exception& e) {
                failed += QStringLiteral("操作失败：%1！\r\n").arg(QString::fromUtf8(e.what()));
                // Notes after the failing one are not tried. Those already done keep their change,
                // since each had its own transaction, and the text collected so far is still shown
                // at the end.
                break;
            }
        }
        // This step runs after a complete loop and after a broken one alike, since the exception
        // is caught inside the loop. It must set ListLoaded back to true, or row loading would
        // stay off. The lambda takes failed by reference, which relies on sync having run it
        // before the worker's function returns.
        w.sync([&](TFrm_SS_SaleQuery1& f) {
            f.SetWaitVisible(false, {});
            f.ListLoaded = true;
            // Deleting may have emptied the list, and then the detail rows of the last note have
            // to go too. If rows are left but the focus has moved to another note than
            // FocusedSaleId, the selection handler is called by hand to catch up.
            if (!f.FDM_Master1.isActive() || f.FDM_Master1.isEmpty()) {
                f.FDM_Detail1.close();
                f.FocusedSaleId = 0;
            } else if (f.FocusedBillId() != f.FocusedSaleId) {
                f.cxGDBTV_MSelectionChanged();
            }
            if (!failed.isEmpty())
                ShowFailedRecords(&f, failed);
        });
    });
}

// The menu is built anew at each click, so it offers the styles as they are stored at that moment.
void TFrm_SS_SaleQuery1::SpeedButton19Click() {
    if (!CheckRight("0101207"))
        return;
    if (PM_Print)
        PM_Print->clear();
    PM_Print = new QMenu(this);
    db::MemTable styles;
    LoadPrintStyleList(styles, PrintStyleList::NoteQuery);
    if (styles.isActive())
        for (int row = 0; row < styles.rowCount(); ++row) {
            styles.moveTo(row);
            const int id = int(styles.integer(QStringLiteral("printcfgid")));
            QAction* item = PM_Print->addAction(styles.text(QStringLiteral("stylename")));
            item->setObjectName(QStringLiteral("DefaultName_%1").arg(id));
            item->setData(id);
            // The id is captured by value, so each item prints with its own style and not with the
            // one the loop ended on.
            connect(item, &QAction::triggered, this, [this, id] { PrintWithStyle(id); });
        }
    PopupBelow(SpeedButton19, PM_Print);
}

// Prints the selected notes with the style: one report each (last selected first), or, with printfixed,
// one report holding them all.
void TFrm_SS_SaleQuery1::PrintWithStyle(int printcfgid) {
    PrintStyleId = printcfgid;
    const QList<SelectedBill> bills = SelectedBills();
    if (bills.isEmpty())
        return;
    if (printfixed) {
        QList<int> keys;
        // SelectedBills lists the last selected note first. If notes 5, 7 and 9 were selected in
        // that order, bills holds 9, 7, 5, and walking it backwards gives the keys 5, 7, 9.
        for (qsizetype i = bills.size() - 1; i >= 0; --i) // in selection order
            keys.append(bills[i].saleid);
        StartSelectedBillsPrint(this, keys, &FDM_Master1, PrintStyleId);
        // The combined report already holds all the notes, so the loop below must not print them
        // again one by one.
        return;
    }
    for (const SelectedBill& bill : bills) {
        PrintRequest request;
        request.saleid = bill.saleid;
        request.dataSet = &FDM_Master1;
        request.raiseFlag = 1;
        request.printcfgid = PrintStyleId;
        PrintBill(request, this);
    }
}

// Exporting the notes as images needs the same right as printing them in SpeedButton19Click.
void TFrm_SS_SaleQuery1::N11Click() {
    if (!CheckRight("0101207"))
        return;
    if (!FDM_Master1.isActive() || FDM_Master1.isEmpty())
        return;
    const PrintImageExportChoice choice = ChoosePrintImageExport(this);
    if (!choice.confirmed)
        return;
    PrintImageExport request;
    request.printcfgid = choice.printcfgid;
    request.formatIndex = choice.formatIndex;
    request.folder = choice.folder;
    request.pageNo = Pager->State.page;
    // The same printfixed flag that makes PrintWithStyle put all notes in one report is passed on
    // here as combined.
    request.combined = printfixed;
    const QList<SelectedBill> bills = SelectedBills();
    for (qsizetype i = bills.size() - 1; i >= 0; --i) // in selection order
        request.notes.append({bills[i].saleid, bills[i].position});
    StartPrintImagesExport(this, request, &FDM_Master1);
}

void TFrm_SS_SaleQuery1::N12Click() {
    if (CheckRight("0101206"))
        ExportGridToFile(this, cxGDBTV_M);
}

void TFrm_SS_SaleQuery1::N5Click() {
    if (!ShowGridConfigDialog(QStringLiteral("单据查询主项")))
        return;
    // The mode has to be set before BuildGridColumns, which takes no argument for it. Headers goes
    // with the configuration edited here, Rows with the one in MenuItem1Click.
    GridBuildMode = BuildMode::Headers;
    BuildGridColumns();
}

void TFrm_SS_SaleQuery1::MenuItem1Click() {
    if (!ShowGridConfigDialog(QStringLiteral("单据查询明细1")))
        return;
    GridBuildMode = BuildMode::Rows;
    BuildGridColumns();
}

void TFrm_SS_SaleQuery1::N9Click() {
    if (const int saleId = FocusedBillId(); saleId > 0)
        ShowOpLog(saleId, 0);
}
