#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class StatementCache;

namespace db {
class Statement;
}

// The steps of learning from a stored note. Each throws on a database failure; the caller undoes the
// record's learning and logs it.

// A code list and the note column whose names it learns.
struct LearnedCodeList {
    QString noteColumn;
    QString table;
    QString keyColumn;
};

// A note's name for a code list, and whether the list already holds it.
struct CodeListName {
    QString name;
    bool listed = false;
};

// Adds every non-empty name that its list does not hold; names[i] belongs to lists[i].
void LearnCodeListNames(StatementCache& sql, const QList<LearnedCodeList>& lists,
                        const QList<CodeListName>& names);

// The select-list part that reads, for each list in order, the note column of the record aliased `alias`
// and whether the list holds that name: two columns per list.
QString CodeListColumns(const QList<LearnedCodeList>& lists, const QString& alias);

// The two columns per list read from the statement, starting at column `first`.
QList<CodeListName> ReadCodeListNames(const db::Statement& s, int first, int count);
