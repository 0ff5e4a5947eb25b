/*
 * Holds the savepoint handling and the code-list steps shared by header and row learning.
 * CodeListColumns() and ReadCodeListNames() are two halves of one layout, a name and a flag per
 * list, and must change together. LearnCodeListNames() then opens the savepoint only if some name
 * has to be added.
 */
#include "note/LearnSteps.h"

#include "core/LookupNames.h"
#include "core/StatementCache.h"
#include "platform/db/Statement.h"

void LearnRecord::write() {
    if (!m_open)
        m_sql.statement(QStringLiteral("savepoint learn_record")).execute();
    // Set after the statement has run, so end() does not touch a savepoint that failed to open.
    m_open = true;
}

void LearnRecord::end(bool failed) {
    if (!m_open)
        return;
    m_open = false;
    if (failed)
        m_sql.statement(QStringLiteral("rollback to learn_record")).execute();
    // Needed after a rollback too, because rolling back to a savepoint leaves it on the stack.
    m_sql.statement(QStringLiteral("release learn_record")).execute();
}

void LearnCodeListNames(LearnRecord& record, const QList<LearnedCodeList>& lists,
                        const QList<CodeListName>& names) {
    for (int i = 0; i < lists.size(); ++i) {
        if (!names.at(i).name.isEmpty() && !names.at(i).listed) {
            record.write();
            EnsureLookupName(record.sql().connection(), names.at(i).name, lists.at(i).table,
                             lists.at(i).keyColumn);
        }
    }
}

// For alias s and the list aa_batchno the pair is s.shph_name and a case that looks for that name
// in aa_batchno. A null name fails the <>'' test and gives 0, as an empty one does.
QString CodeListColumns(const QList<LearnedCodeList>& lists, const QString& alias) {
    QStringList columns;
    for (const LearnedCodeList& list : lists) {
        const QString column = alias + QLatin1Char('.') + list.noteColumn;
        // An empty name is never learned: its list is not searched.
        columns << column
                << QStringLiteral("case when %2<>'' then exists(select 1 from %1 where name=%2) else 0 end")
                       .arg(list.table, column);
    }
    return columns.join(QLatin1Char(','));
}

QList<CodeListName> ReadCodeListNames(const db::Statement& s, int first, int count) {
    QList<CodeListName> names;
    // With first = 5, entry 1 is read from columns 7 and 8.
    for (int i = 0; i < count; ++i)
        names << CodeListName{s.text(first + 2 * i), s.int64(first + 2 * i + 1) != 0};
    return names;
}
