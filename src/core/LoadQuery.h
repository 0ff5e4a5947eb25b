#pragma once

#include "core/SqlNames.h"
#include "core/SqlText.h"

#include <QString>

namespace db {
class MemTable;
}

// The text with every "'" doubled, for the few places that must write a text literal; a NUL becomes
// "'||char(0)||'", so that "'" + QuoteSql(text) + "'" gives the text back with its NUL.
QString QuoteSql(const QString& text);

// How much a load reads; the numbers are the list windows' paging modes.
enum class QueryMode {
    AllRows = 0, // every row of the condition
    Paged = 1,   // one page of ListPageSize rows, after counting the condition's rows
};

// What one load found, for the window that started it to keep: records is the count of the condition's
// rows (paged) or the number of rows read (every row); pages is records / ListPageSize rounded up (paged),
// or 1 when every row was read and there were any. ok is false when the load failed; the counts then hold
// what the load had found before it failed (a paged load counts first).
struct LoadResult {
    int records = 0;
    int pages = 0;
    bool ok = false;
};

// Fills the target from "select <columns> from <table> where <condition> order by <order>" ("where 1=1" for
// an empty condition) on a pooled connection of DataPoolName. Paged loads page `page` (1 = first) of
// ListPageSize rows after "select count(1) as iCnt from <table> <where>"; any other mode loads every row.
// Returns the counts of this load; loads on several threads at once each get their own. On failure the
// target is left closed and one "A_10000" line is logged: the error and "(" + the select + ")",
// placeholders in place of values. Never throws.
// Table, columns and order are the program's own text or names checked against the schema catalogue
// before any statement runs (SqlNames.h): a name that is not a column of its tables fails the load.
// Values come only through the values of the table and the condition.
LoadResult LoadQuery(db::MemTable& target, QueryMode mode, const SqlFrom& table, const SqlColumns& columns,
                     const SqlOrder& order, int page, const SqlCondition& condition);

// A paged load as LoadQuery gives it, for a key column of the table whose order, with the order given, is
// the order of the rows (the order ends with the key). Up to KeyedPageKeys keys of the condition are read
// first, the key alone: when that is all of them, they give the counts and the page's keys from one
// statement (one run of a search), and the page's rows are read by their keys; a condition with more keys
// is loaded as LoadQuery pages it. Fails as LoadQuery does.
constexpr int KeyedPageKeys = 5000;
LoadResult LoadKeyedPage(db::MemTable& target, const SqlFrom& table, SqlConst key, const SqlColumns& columns,
                         const SqlOrder& order, int page, const SqlCondition& condition);
