#include "core/RequiredKeys.h"

#include "core/RecordKeys.h"
#include "platform/db/DbError.h"

qint64 TakeTableKey(db::Connection& connection, const QString& table) {
    return TakeTableKeys(connection, table, 1);
}

qint64 TakeTableKeys(db::Connection& connection, const QString& table, qint64 count) {
    const qint64 key = NextTableKeys(connection, table, count);
    if (key <= 0)
        throw db::DbError(QStringLiteral("取不到 %1 的新键").arg(table));
    return key;
}

QString TakeBillCode(db::Connection& connection, int billConfigId) {
    const QString code = NextBillCode(connection, billConfigId);
    if (code.isEmpty())
        throw db::DbError(QStringLiteral("编号规则 %1 取不到编号").arg(billConfigId));
    return code;
}
