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

// The learning of one record: its statements, and the savepoint that undoes its writes should it fail,
// opened before the first of them (write()), so that a record with nothing to learn only reads.
class LearnRecord {
public:
    explicit LearnRecord(StatementCache& sql) : m_sql(sql) {}
    StatementCache& sql() { return m_sql; }
    // Call before anything is written; opens the savepoint once.
    void write();
    // Releases the savepoint, or first rolls back to it when the record's learning failed.
    void end(bool failed);

private:
    StatementCache& m_sql;
    bool m_open = false;
};

// Adds every non-empty name that its list does not hold; names[i] belongs to lists[i].
void LearnCodeListNames(LearnRecord& record, const QList<LearnedCodeList>& lists,
                        const QList<CodeListName>& names);

// The select-list part that reads, for each list in order, the note column of the record aliased `alias`
// and whether the list holds that name: two columns per list.
QString CodeListColumns(const QList<LearnedCodeList>& lists, const QString& alias);

// The two columns per list read from the statement, starting at column `first`.
QList<CodeListName> ReadCodeListNames(const db::Statement& s, int first, int count);
