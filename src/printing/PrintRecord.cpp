/*
 * Records prints in the database and shows the raised count in a loaded list. RecordBillPrints
 * does the database part for any number of notes, and RecordBillPrint passes it a list of one. The
 * list in memory follows only after the database part has succeeded, so it shows no print that was
 * not stored.
 */
#include "printing/PrintRecord.h"

#include "core/DataConnection.h"
#include "core/OperationLog.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "printing/PrintBill.h"
#include "printing/PrintStyleKind.h"

QString PrintLogContent(bool exportFlag, const QString& styleName) {
    return (exportFlag ? QStringLiteral("【导出打印图片】单据【") : QStringLiteral("【打印】单据【")) +
           styleName + QStringLiteral("】");
}

QString RecordBillPrints(const QList<PrintedNote>& notes, bool exportFlag, const QString& styleName) {
    const QString content = PrintLogContent(exportFlag, styleName);
    try {
        db::PooledConnection c = OpenDataConnection();
        // An exception in the loop skips the commit, so notes already handled in this call are not
        // counted either.
        db::Transaction transaction(*c);
        for (const PrintedNote& note : notes) {
            WriteOperationLog(*c, content, note.billCode, note.saleid, RecordKind::DeliveryNote);
            // coalesce makes a null count start at 0, so the first print gives 1, where null + 1
            // would stay null. Adding within the statement keeps prints made at the same time from
            // overwriting each other's count.
            c->execute(QStringLiteral("update ss_sale set printqty=coalesce(printqty,0)+1 where saleid=?"),
                       {note.saleid});
        }
        transaction.commit();
    } catch (const std::exception& e) {
        return QStringLiteral("打印记录保存失败：") + ExceptionText(e);
    }
    return {};
}

void RaiseListPrintCount(db::MemTable* list, int saleid) {
    const QString field = QStringLiteral("printqty");
    if (!list || !list->isActive() || !list->hasField(field))
        return;
    if (!list->locate(QStringLiteral("saleid"), saleid) || !list->edit())
        return;
    // Adds to the number the list shows, without reading the database again, so prints made
    // elsewhere since the list was loaded are not included.
    list->setValue(field, list->integer(field) + 1);
    if (!list->post())
        list->cancel();
}

bool CountsPrint(const PrintRequest& request, const PrintStyle& style) {
    return request.saleid > 0 && (style.flag == PrintKindNote || style.flag == PrintKindLabels);
}

QString RecordBillPrint(const PrintRequest& request, const PrintStyle& style, const QString& billCode) {
    const QString error = RecordBillPrints({{request.saleid, billCode}}, request.exportFlag, style.styleName);
    if (error.isEmpty() && request.raiseFlag == 1)
        RaiseListPrintCount(request.dataSet, request.saleid);
    return error;
}
