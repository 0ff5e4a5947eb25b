#pragma once

#include <QList>
#include <QString>

namespace db {
class MemTable;
}

// One stored note in a print: its key and the number written into its log row.
struct PrintedNote {
    int saleid = 0;
    QString billCode;
};

// The log text of a print: "【打印】单据【" or, for an export, "【导出打印图片】单据【" + style name + "】".
QString PrintLogContent(bool exportFlag, const QString& styleName);

// Counts one print of each note: its log row and printqty + 1, all in one transaction. "" on success, else
// the reason (nothing is stored then).
QString RecordBillPrints(const QList<PrintedNote>& notes, bool exportFlag, const QString& styleName);

// The loaded list's row of the note shows one print more; a list without the note or the field is left
// alone. The located row becomes the list's current row. UI thread, when the list is shown.
void RaiseListPrintCount(db::MemTable* list, int saleid);
