#pragma once

#include "core/SqlText.h"
#include "platform/db/ConnectionManager.h"

#include <QString>
#include <memory>

namespace db {
class MemTable;
class Statement;
} // namespace db

// Fills the target from "select <columns> from <table> where <condition> order by <order> limit <rows>"
// ("where 1=1" for an empty condition) on a pooled connection of DataPoolName, without counting the rows
// the condition finds: the first page of a picker, a one-row look-up. Returns false when the load failed;
// the target is then left closed and one "A_10000" line is logged, as LoadQuery does. Never throws.
// Table, columns and order are the program's own text; values come only through the SqlText values.
bool LoadFirstRows(db::MemTable& target, const SqlText& table, const QString& columns, const QString& order,
                   int rows, const SqlCondition& condition);

// LoadFirstRows of one statement over and over with other condition values, as a look-up per row of a list
// does: the text is built once, and the pooled connection and its prepared statement are taken at the first
// load and kept until the look-up ends. From the second load on, the loads read one snapshot of the file:
// one read transaction lasts from then until the look-up ends. A failed load gives the connection back
// (and ends the read); the next load takes one again. One thread only.
class FirstRowsLookup {
public:
    // condition: the condition text alone, its values come with each load.
    FirstRowsLookup(const SqlText& table, const QString& columns, const QString& order, int rows,
                    const QString& condition);
    ~FirstRowsLookup();
    FirstRowsLookup(const FirstRowsLookup&) = delete;
    FirstRowsLookup& operator=(const FirstRowsLookup&) = delete;

    // LoadFirstRows with the condition's values.
    bool load(db::MemTable& target, const QVariantList& conditionValues);

private:
    QString m_select;
    QVariantList m_tableValues;
    int m_rows = 0;
    db::PooledConnection m_connection;
    std::shared_ptr<db::Statement> m_statement;
};
