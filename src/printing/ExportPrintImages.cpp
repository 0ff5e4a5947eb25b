/*
 * Exports notes as pictures, either one file per note or one file for the whole selection, and
 * records them as printed. Each export first fills the shared print data and report in `Clt_DM1`,
 * then writes the report to a file, then records the print and reports the keys to the caller.
 * These steps must follow one another without another print in between, as they share that state.
 * Failures are gathered as text in the result, next to the files written. `StartPrintImagesExport`
 * runs all this in a worker and passes list updates and the outcome back to the window.
 */
#include "printing/ExportPrintImages.h"

#include "core/MyAnonymousProcedure.h"
#include "platform/db/MemTable.h"
#include "platform/report/Report.h"
#include "printing/ExportFileName.h"
#include "printing/PrintBill.h"
#include "printing/PrintRecord.h"
#include "printing/PrintSelectedBills.h"
#include "shell/Clt_DM2.h"
#include "shell/Clt_ShowBillInfo.h"
#include "shell/WaitLoading1.h"

#include <QDateTime>
#include <QDir>
#include <QWidget>

namespace {

// Keeps the index within the names list: -1 gives the first format, and one past the end gives the
// last.
report::ExportFormat formatOf(int index) {
    return report::ExportFormat(std::clamp(index, 0, int(PrintImageFormatNames.size()) - 1));
}

// Pictures hold all pages of a file one below the other, at 96 dpi; no dialog, no progress window.
report::ExportOptions exportOptions() {
    report::ExportOptions options;
    options.separateFiles = false;
    options.dpi = 96;
    return options;
}

// Serves one export. It holds references to the request and the callback, so both must outlive it.
class ImageExport {
public:
    ImageExport(const PrintImageExport& request, const ExportedNotes& exported)
        : m_request(request), m_exported(exported), m_format(formatOf(request.formatIndex)) {}

    PrintImageExportResult run() {
        // `mkpath` also succeeds when the folder already exists; only a real failure ends the
        // export before any note is touched.
        if (!QDir().mkpath(m_request.folder)) {
            m_result.failures << QStringLiteral("导出路径“%1”无法创建！").arg(m_request.folder);
            return m_result;
        }
        // Single notes are taken from last to first, so files and failures are listed in that
        // order too. A note that fails doesn't stop the others.
        if (m_request.combined)
            exportCombined();
        else
            for (qsizetype i = m_request.notes.size() - 1; i >= 0; --i)
                exportNote(m_request.notes[i]);
        return m_result;
    }

private:
    void exportNote(const ExportNote& note) {
        PrintRequest print;
        print.saleid = note.saleid;
        print.printcfgid = m_request.printcfgid;
        print.exportFlag = true;
        const PrintBillResult filled = PrintBill(print);
        // A reference to the shared table, not a copy: it shows what `PrintBill` has just loaded
        // and changes with the next note.
        const db::MemTable& header = Clt_DM1->FDM_PrintData1;
        const auto fail = [&](const QString& reason) {
            // The note number is added only if it got known before the failure: "序号3：单据【A12】：" and
            // the reason, otherwise "序号3：" and the reason.
            const QString code = filled.billCode.isEmpty() ? QString() : "单据【" + filled.billCode + "】：";
            m_result.failures << QStringLiteral("序号%1：%2%3").arg(note.position).arg(code, reason);
        };
        if (!filled.succeeded())
            return fail(filled.error);
        // Filling can succeed and still find no row. The name below is built from row 0, so this
        // check has to come first.
        if (header.rowCount() == 0)
            return fail(QStringLiteral("单据已不存在！"));
        const auto field = [&](const char* name) {
            return header.value(0, header.fieldIndex(QString::fromUtf8(name)));
        };
        const QString base = NoteExportBaseName(m_request.pageNo, note.position, field("单据编号").toString(),
                                                field("送货日期"), field("客户名称").toString());
        // An existing file of the same name isn't avoided here; page, position, number, date and
        // customer make up the name.
        if (const QString error = write(base, false); !error.isEmpty())
            return fail(error);
        // Recorded only after the file is written, so a failed export doesn't count as a print.
        record({{note.saleid, filled.billCode}}, filled.style.styleName, fail);
    }

    void exportCombined() {
        QList<int> keys;
        for (const ExportNote& note : m_request.notes)
            keys << note.saleid;
        const SelectedBillsPrint print = PrintSelectedBills(keys, m_request.printcfgid);
        const auto fail = [&](const QString& reason) { m_result.failures << reason; };
        // The selection stands or falls as a whole: one error ends it, and the message carries no
        // position.
        if (!print.ok())
            return fail(print.error);
        // Nothing to print is no failure; the result stays without files.
        if (print.notes.isEmpty())
            return;
        const QString base = CombinedExportBaseName(m_request.pageNo, QDateTime::currentDateTime());
        // The name is exact only to the second, so a second export within it gets "_2" instead of
        // the taken name.
        if (const QString error = write(base, true); !error.isEmpty())
            return fail(QStringLiteral("导出失败：") + error);
        record(print.notes, print.style.styleName, fail);
    }

    // Writes the prepared pages; "" or the reason.
    QString write(const QString& base, bool keepExisting) {
        const QString path =
            ExportFilePath(m_request.folder, base, report::exportSuffix(m_format), keepExisting);
        const report::ExportResult written = Clt_DM1->frxReport1.exportTo(m_format, path, exportOptions());
        // A result that isn't ok but has no error text is reported as cancelled, since an empty
        // return would mean success to the callers.
        if (!written.ok())
            return written.error.isEmpty() ? QStringLiteral("导出已取消。") : written.error;
        m_result.files << written.files;
        return {};
    }

    // The caller hears of the notes only once the print is recorded. If recording fails, the file
    // stays on disk and in `files`, and a failure is added.
    template <class Fail> void record(const QList<PrintedNote>& notes, const QString& style, Fail fail) {
        if (const QString error = RecordBillPrints(notes, true, style); !error.isEmpty())
            return fail(error);
        if (!m_exported)
            return;
        QList<int> keys;
        for (const PrintedNote& note : notes)
            keys << note.saleid;
        m_exported(keys);
    }

    const PrintImageExport& m_request;
    const ExportedNotes& m_exported;
    report::ExportFormat m_format;
    PrintImageExportResult m_result;
};

} // namespace

PrintImageExportResult ExportPrintImages(const PrintImageExport& request, const ExportedNotes& exported) {
    return ImageExport(request, exported).run();
}

void StartPrintImagesExport(QWidget* owner, const PrintImageExport& request, db::MemTable* list,
                            std::function<void(const PrintImageExportResult&)> done) {
    // `request` and `done` are copied into the worker, but `list` is a bare pointer and must stay
    // valid until the export has ended.
    StartWorker(owner, [request, list, done](Worker<QWidget>& w) {
        PrintImageExportResult result;
        {
            // The inner block ends the wait scope before the failures are shown and `done` is
            // called.
            const auto wait = SharedWaitScope(w, QStringLiteral("正在导出打印图片，请稍候......"));
            result = ExportPrintImages(request, [&](const QList<int>& keys) {
                // Runs after each recorded note, or once for a combined export, so the list's
                // counts follow the progress.
                w.sync([&](QWidget&) {
                    for (int saleid : keys)
                        RaiseListPrintCount(list, saleid);
                });
            });
        }
        w.sync([&](QWidget& window) {
            if (!result.failures.isEmpty())
                ShowFailedRecords(&window, result.failures.join(QStringLiteral("\r\n")));
            // Called after the failure message, with failures or without, so `done` must look into
            // the result itself.
            if (done)
                done(result);
        });
    });
}
