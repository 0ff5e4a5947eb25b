/*
 * Prints several selected notes with one style as a single run of pages. A worker fills all notes
 * through PrintSelectedBills, then outputSelected prints or previews them on the UI thread,
 * records the count and calls done. The pages gather in the data module's shared report, while
 * SelectedBillsPrint carries the style, the filled notes and an error from step to step. One note
 * that fails drops the pages and notes of the whole run.
 */
#include "printing/PrintSelectedBills.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/Messages.h"
#include "platform/db/MemTable.h"
#include "platform/report/Report.h"
#include "printing/PrintFill.h"
#include "printing/PrintOutput.h"
#include "shell/Clt_DM2.h"
#include "shell/WaitLoading1.h"

#include <QWidget>

namespace {

QString noteFailure(int position, const QString& billCode, const QString& reason) {
    const QString note = billCode.isEmpty() ? QString() : QStringLiteral("【%1】").arg(billCode);
    // The note and the reason go in with one arg call, so a "%1" inside either is not taken for a
    // placeholder. Position 3 with the number A1 gives 所选第3张单据【A1】打印失败 and the reason.
    return QStringLiteral("所选第%1张单据%2打印失败：%3").arg(position).arg(note, reason);
}

// Fills one note and appends its pages; "" or the reason.
QString fillOne(report::Report& report, const PrintStyle& style, int saleid, bool first, QString& billCode) {
    if (const QString error = FillNoteData(saleid, billCode); !error.isEmpty())
        return error;
    // The load succeeded but found no header, so the note is gone from ss_sale.
    if (Clt_DM1->FDM_PrintData1.rowCount() == 0)
        return QStringLiteral("单据已不存在！");
    SetReportTitle(report, style);
    report.prepare(first);
    return {};
}

// The output of filled notes on the UI thread, and their count once printed.
void outputSelected(QWidget& window, const SelectedBillsPrint& print, db::MemTable* list,
                    const std::function<void(bool)>& done) {
    // Tells done whether output took place; it stays true when the count could not be stored.
    bool printed = false;
    QString error = print.error;
    const auto record = [&] {
        printed = true;
        error = RecordSelectedPrints(print, false);
        if (error.isEmpty())
            for (const PrintedNote& note : print.notes)
                RaiseListPrintCount(list, note.saleid);
    };
    if (print.ok() && !print.notes.isEmpty()) {
        report::Report& report = Clt_DM1->frxReport1;
        // The preview proposes the number of the first selected note, the last one filled.
        const PrintOutcome outcome =
            PrintPreviewFlag ? PreviewPreparedPages(report, &window, print.notes.last().billCode, record)
                             : PrintPreparedPages(report, &window);
        // Only direct printing records here. The preview has already run record as its callback,
        // and a second call would count the notes twice.
        if (!PrintPreviewFlag && outcome.status == PrintOutcome::Status::Printed)
            record();
        else if (!PrintPreviewFlag)
            error = outcome.error;
    }
    if (!error.isEmpty())
        ShowInfo(error);
    // Runs after a failed fill or an empty selection too, then with false.
    if (done)
        done(printed);
}

} // namespace

SelectedBillsPrint PrintSelectedBills(const QList<int>& selectedKeys, int printcfgid) {
    SelectedBillsPrint print;
    report::Report& report = Clt_DM1->frxReport1;
    const auto failed = [&](const QString& reason) {
        // Pages of the notes filled before the failure are dropped, so they cannot be output
        // later.
        report.prepared().clear();
        print.notes.clear();
        print.error = reason;
        return print;
    };
    if (const QString error = ReadPrintStyle(printcfgid, print.style); !error.isEmpty())
        return failed(error);
    if (!print.style.found)
        return failed(QStringLiteral("打印样式不存在，请在打印配置中重新选择！"));
    if (const QString error = LoadStyleTemplate(report, print.style); !error.isEmpty())
        return failed(error);
    // Goes from the last selected note to the first: the keys 11, 12, 13 are prepared as 13, 12,
    // 11, and print.notes holds them in that order.
    for (qsizetype i = selectedKeys.size() - 1; i >= 0; --i) {
        PrintedNote note{selectedKeys[i], {}};
        // print.notes is empty only at the first note, so only that one clears earlier pages; the
        // others append.
        const QString error = fillOne(report, print.style, note.saleid, print.notes.isEmpty(), note.billCode);
        // The message gives the place in the selection, not in the filling order: key 11 above is
        // named as number 1 although it is filled last.
        if (!error.isEmpty())
            return failed(noteFailure(int(i) + 1, note.billCode, error));
        print.notes.append(note);
    }
    return print;
}

QString RecordSelectedPrints(const SelectedBillsPrint& print, bool exportFlag) {
    return RecordBillPrints(print.notes, exportFlag, print.style.styleName);
}

void StartSelectedBillsPrint(QWidget* owner, const QList<int>& selectedKeys, db::MemTable* list,
                             int printcfgid, std::function<void(bool printed)> done) {
    // The worker can outlast this call, so it captures copies. The list is copied as a bare
    // pointer only and must live until outputSelected has run.
    StartWorker(owner, [selectedKeys, list, printcfgid, done](Worker<QWidget>& w) {
        SelectedBillsPrint print;
        {
            // The block ends the wait scope before the output starts, so the notice does not stay
            // up during the preview.
            const auto wait = SharedWaitScope(w, QStringLiteral("正在加载打印报表，请稍候......"));
            print = PrintSelectedBills(selectedKeys, printcfgid);
        }
        w.sync([&](QWidget& window) { outputSelected(window, print, list, done); });
    });
}
