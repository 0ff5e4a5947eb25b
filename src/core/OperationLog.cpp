#include "core/OperationLog.h"

#include "core/AppGlobals.h"
#include "core/DateRoutines.h"
#include "core/RequiredKeys.h"
#include "platform/db/Connection.h"

void WriteOperationLog(db::Connection& connection, const QString& content, const QString& billCode,
                       qint64 billId, RecordKind kind) {
    const qint64 logId = TakeTableKey(connection, QStringLiteral("xt_log"));
    connection
        .reuse(QStringLiteral("insert into xt_log(op_name,opdate,opcontent,billcode,billid,logflag,logid)"
                              "values(?,?,?,?,?,?,?)"))
        ->bindAll({CurrentOperatorName, NowText(), content, billCode, billId, int(kind), logId})
        .execute();
}
