#include "core/DataConnection.h"

#include "core/AppGlobals.h"
#include "platform/db/DbError.h"

db::PooledConnection OpenDataConnection() {
    if (!ConnectionPool)
        throw db::DbError(QStringLiteral("连接管理器未创建"));
    return ConnectionPool->open(DataPoolName);
}

QString ExceptionText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

QString ReasonText(const std::exception& e) {
    const auto* failure = dynamic_cast<const db::DbError*>(&e);
    const QString reason = failure ? failure->reason() : QString();
    return reason.isEmpty() ? ExceptionText(e) : reason;
}
