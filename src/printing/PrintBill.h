#pragma once

#include "core/SqlText.h"
#include "printing/PrintStyles.h"

#include <QString>

class QWidget;

namespace db {
class MemTable;
}

// What to print: passed by value to PrintBill.
struct PrintRequest {
    int designFlag = 0; // non-zero: open the template in the designer instead of any output
    int saleid = 0; // the stored note; 0 or less: no stored note (designing, previewing a style, statements)
    SqlCondition condition;          // a statement's rows, over a (ss_saledetail) and b (ss_sale)
    db::MemTable* dataSet = nullptr; // a loaded list of notes whose row of this note shows the new count
    int raiseFlag = 0;               // exactly 1 raises printqty in that list
    int printcfgid = 0;              // the print style
    bool exportFlag = false; // fill (and prepare) the report for an export; nothing is shown or printed
};

struct PrintBillResult {
    enum class Status {
        Printed, // printed directly or from the preview (or saved there as a PDF or a picture); a stored
                 // note was counted
        Shown,   // previewed and closed without printing, or designed; nothing counted
        Filled,  // export: the report is prepared; RecordBillPrint counts it once the file is written
        Cancelled,
        Failed,
    };
    Status status = Status::Failed;
    QString error; // the reason of a failure, also of a print that could not be recorded
    PrintStyle style;
    QString billCode; // the number of the printed note ("" for a statement or without a stored note)
    bool recorded = false;

    bool succeeded() const {
        return status == Status::Printed || status == Status::Shown || status == Status::Filled;
    }
};

// Prints, previews, designs or fills for an export one note, statement or label set with one print style
// into the data module's report. A stored note (saleid > 0, a note or label style) is counted — one xt_log
// row and printqty + 1 in one transaction — only after its output succeeded; a failure counts nothing
// and, unless exporting, is shown to the operator with its reason.
PrintBillResult PrintBill(const PrintRequest& request, QWidget* parent = nullptr);

// Whether a print of the request counts for its note.
bool CountsPrint(const PrintRequest& request, const PrintStyle& style);

// Counts one print of the request's note: the log row ("【打印】单据【" or, exporting,
// "【导出打印图片】单据【" + style name + "】") and printqty + 1 in one transaction, then the raised count in
// the request's list. "" on success, else the reason (nothing is stored then).
QString RecordBillPrint(const PrintRequest& request, const PrintStyle& style, const QString& billCode);
