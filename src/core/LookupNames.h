#pragma once

#include <QString>

namespace db {
class Connection;
}

// On the caller's connection and transaction: adds the name (with a new key and its pinyin initials) to the
// code list unless a row of that name exists. Failures are logged "B_10009" and go no further.
void EnsureLookupName(db::Connection& connection, const QString& name, const QString& table,
                      const QString& keyColumn);
