#include "core/DataConnection.h"
#include "core/OperationLog.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "printing/PrintBill.h"
#include "printing/PrintStyleKind.h"

namespace {

QString logContent(const PrintRequest& request, const PrintStyle& style) {
    return (request.exportFlag ? QStringLiteral("【导出打印图片】单据【")
                               : QStringLiteral("【打印】单据【")) +
           style.styleName + QStringLiteral("】");
}

// The loaded list's row of the note shows the new count; a list without the note or the field is left alone.
void raiseListCount(const PrintRequest& request) {
    db::MemTable* list = request.dataSet;
    const QString field = QStringLiteral("printqty");
    if (request.raiseFlag != 1 || !list || !list->isActive() || !list->hasField(field))
        return;
    if (!list->locate(QStringLiteral("saleid"), request.saleid) || !list->edit())
        return;
    list->setValue(field, list->integer(field) + 1);
    if (!list->post())
        list->cancel();
}

} // namespace

bool CountsPrint(const PrintRequest& request, const PrintStyle& style) {
    return request.saleid > 0 && (style.flag == PrintKindNote || style.flag == PrintKindLabels);
}

QString RecordBillPrint(const PrintRequest& request, const PrintStyle& style, const QString& billCode) {
    try {
        db::PooledConnection c = OpenDataConnection();
        db::Transaction transaction(*c);
        WriteOperationLog(*c, logContent(request, style), billCode, request.saleid, RecordKind::DeliveryNote);
        c->execute(QStringLiteral("update ss_sale set printqty=coalesce(printqty,0)+1 where saleid=?"),
                   {request.saleid});
        transaction.commit();
    } catch (const std::exception& e) {
        return QStringLiteral("打印记录保存失败：") + ExceptionText(e);
    }
    raiseListCount(request);
    return {};
}
