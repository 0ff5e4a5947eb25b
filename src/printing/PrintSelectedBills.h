#pragma once

#include "printing/PrintRecord.h"
#include "printing/PrintStyles.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace db {
class MemTable;
}

// The selected notes filled into one report.
struct SelectedBillsPrint {
    QString error; // "" when every note was filled; else the reason, naming the note
    PrintStyle style;
    QList<PrintedNote> notes; // in the order of the report

    bool ok() const { return error.isEmpty(); }
};

// Fills the selected notes (their keys in selection order) into the data module's report with one print
// style, as delivery notes whatever the style's kind: the note of the last selection entry first, each
// note's pages after the previous one's. Records nothing: the caller outputs the pages and then records
// them with RecordSelectedPrints. A failure on any note clears the prepared pages. Runs on any thread, while
// no other print uses the report.
SelectedBillsPrint PrintSelectedBills(const QList<int>& selectedKeys, int printcfgid);

// Counts the print of every note of a filled report: its log row and printqty + 1, all in one transaction.
// "" or the reason (nothing is stored then).
QString RecordSelectedPrints(const SelectedBillsPrint& print, bool exportFlag);

// Combined printing of the note query: fills the selected notes on a worker under the wait text
// "正在加载打印报表，请稍候......", then, on the UI thread, shows them in the preview (PrintPreviewFlag) or
// prints them at once without the printer dialog. The notes are counted once their pages were printed,
// and each printed note's row of the list shows the raised count; a failure is told, and nothing is then
// printed or counted. `done` runs on the UI thread at the end with whether the pages were printed.
void StartSelectedBillsPrint(QWidget* owner, const QList<int>& selectedKeys, db::MemTable* list,
                             int printcfgid, std::function<void(bool printed)> done = {});
