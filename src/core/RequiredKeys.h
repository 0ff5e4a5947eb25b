#pragma once

#include <QString>

namespace db {
class Connection;
}

// NextTableKey and NextBillCode for writers that must not store a key 0 or an empty number: a failure
// to take one throws db::DbError, so the writer's transaction fails instead.
qint64 TakeTableKey(db::Connection& connection, const QString& table);
// The first of `count` consecutive keys (NextTableKeys).
qint64 TakeTableKeys(db::Connection& connection, const QString& table, qint64 count);
QString TakeBillCode(db::Connection& connection, int billConfigId);
