#pragma once

#include "core/SaveRequest.h"

#include <QString>

namespace db {
class Connection;
}

// Inserts one xt_log row on the caller's connection, inside the caller's transaction: the current
// operator, the local time "yyyy-mm-dd hh:mm:ss", what was done, the record's code and key, and its kind
// (logflag: its number). The key comes from xt_tablekey. Throws db::DbError,
// also when no key can be taken.
void WriteOperationLog(db::Connection& connection, const QString& content, const QString& billCode,
                       qint64 billId, RecordKind kind);
