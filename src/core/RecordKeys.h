#pragma once

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

// The next key of a table from xt_tablekey (1 for a table without a row, which is then created), taken on the
// caller's connection and so inside its transaction; 0 when it cannot be taken. Never throws.
qint64 NextTableKey(db::Connection& connection, const QString& table);
// The first of `count` (at least 1) consecutive keys taken at once, as `count` calls of NextTableKey would
// take them; 0 when they cannot be taken. Never throws.
qint64 NextTableKeys(db::Connection& connection, const QString& table, qint64 count);

// The next code of the xt_billconfig rule: prefix (department prefix, mark, date part, separators) and a
// serial one above the largest serial already stored, zero-padded to the width of startno. A stored code's
// serial is its last `width` characters (per prefix: what follows the prefix), but all that follows the
// current prefix when the code is longer than prefix + width; serials compare as numbers. Only codes of the
// rule count (per prefix: holding the prefix; else starting as the rule's codes do on any day, after any
// department prefix where the rule has one) whose serial is all digits. A code already stored is never
// given: the serial goes on to the first free one. "" when it cannot be built. Runs on the caller's
// connection; never throws.
QString NextBillCode(db::Connection& connection, int billConfigId, const QDate& today = QDate::currentDate());

// NextBillCode on a pooled connection of its own, in a transaction of its own that reserves nothing (it only
// keeps what a search of the codes found, see KeptSerial.h).
QString NextBillCodeStandalone(int billConfigId);

// The number of the digits at the end of the last `width` characters of the code; 0 when the code is
// shorter than the width. Throws std::invalid_argument when there is no such digit or the number is too big.
qint64 TrailingNumber(const QString& code, const QString& width);

// The first (length of zeros - digits of n) characters of zeros followed by the digits of n.
QString ZeroPadNumber(const QString& zeros, qint64 n);
