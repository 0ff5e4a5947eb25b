#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace db {
class Connection;
}

// What NextBillCode looks for: the greatest serial part of the codes of one table under one rule and prefix.
struct SerialSearch {
    int ruleId = 0;
    QString table;
    QString codeColumn;
    QString prefix;
    int width = 0;
    bool perPrefix = false; // the rule's notype: the serial follows the prefix wherever it stands
    // The LIKE pattern (escape '\') a code must match to count: per prefix, the prefix anywhere; else the
    // start of the rule's codes on any day. Null: per prefix the prefix is sought by instr, else every code
    // counts.
    QVariant pattern;
};

// The greatest serial part is kept in xt_billserial, one row per rule, for the prefix it was found for.
// Only codes matching the pattern whose serial part is all digits count. Triggers on the numbered tables
// (data/schema/derived/30_kept_serial.sql, written out once per table) keep it exact: an inserted code is
// weighed against it in the inserting statement, and a deleted or changed code drops the kept rows of its
// table. A number therefore costs the same however many codes are stored, once the first number of a prefix
// has searched them.

// The kept serial part of the search (a null value when no code has one); nullopt when none is kept for it
// or the table's codes are not watched by the triggers.
std::optional<QVariant> KeptSerial(db::Connection& connection, const SerialSearch& search);

// Keeps the serial part a search found; only inside a write transaction, which makes the search and the
// kept row one view of the codes; outside one it keeps nothing. Throws DbError: a failure inside the
// transaction fails the transaction's work.
void KeepSerial(db::Connection& connection, const SerialSearch& search, const QVariant& serial);

// The LIKE pattern that finds codes holding the prefix, or a null value where instr must (a NUL or a text
// too long for LIKE).
QVariant PrefixPattern(const QString& prefix);

