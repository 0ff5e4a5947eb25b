#pragma once

#include "core/AppGlobals.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace db {
class MemTable;
}

// The export formats of print pictures, in the order of the dialog's list.
inline const QStringList PrintImageFormatNames = {
    QStringLiteral("JPG"), QStringLiteral("PDF"), QStringLiteral("PNG"), QStringLiteral("BMP"),
    QStringLiteral("GIF"), QStringLiteral("TIF"), QStringLiteral("XLS"), QStringLiteral("XLSX")};

// One selected note of the note list: its key and its row's position in the list's view, from 1.
struct ExportNote {
    int saleid = 0;
    int position = 0;
};

// What to export: the choice of the export dialog and the selection of the note list.
struct PrintImageExport {
    int printcfgid = 0;
    int formatIndex = 0; // PrintImageFormatNames
    QString folder;
    int pageNo = 1;             // the note list's current page, first part of every file name
    bool combined = printfixed; // one file for the whole selection instead of one per note
    QList<ExportNote> notes;    // in selection order
};

struct PrintImageExportResult {
    QStringList files;    // written, in the order of writing
    QStringList failures; // one line per note (or for the whole selection) that was not exported
};

// Called after each written file with the notes it holds, once they are counted.
using ExportedNotes = std::function<void(const QList<int>& saleids)>;

// Exports the selected notes with one note style: per note (from the last selection entry to the first) a
// file "page_n_单据编号_送货日期_客户名称.ext", or, combined, one file "page_1_yyyyMMddhhmmss.ext" holding
// every note with the last selection entry first (a name already taken gets a number). Each note is counted
// (log "【导出打印图片】单据【" + style + "】", printqty + 1) only after its file was written; a note that
// cannot be filled writes no file and is listed among the failures, and in combined mode any failure writes
// nothing. Runs on any thread while no other print uses the data module's report.
PrintImageExportResult ExportPrintImages(const PrintImageExport& request, const ExportedNotes& exported = {});

// The export of the note query on a worker, under the shared wait window ("正在导出打印图片，请稍候......")
// with the owner disabled: each exported note's row of the list shows its raised count (UI thread), the
// failures are listed at the end in the failed-records dialog, and `done` runs on the UI thread last.
void StartPrintImagesExport(QWidget* owner, const PrintImageExport& request, db::MemTable* list,
                            std::function<void(const PrintImageExportResult&)> done = {});
