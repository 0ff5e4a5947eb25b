#pragma once

#include "core/SaveRequest.h"

namespace db {
class MemTable;
}

// Refills the request's fragments from the memory table's change log: one insert entry per inserted row
// (in the order the table shows them), one edit entry per modified row, one delete entry per deleted row
// (ChangeSetEntries.h). The first field (the row's own key, supplied by the engine) and joined display fields
// ("by_" in the name) are never written. An inserted row writes its non-null fields; a modified row writes
// its non-null fields and every field cleared since it was loaded (text as "", other types as null). For the
// rows of "saledetailid" a key 0 in goodsmodalid, pareaid, unitid, storeid, packingtypeid, deliverytypeid,
// c_opid or goodsid is written as null.
//
// With an order column (a field of the table), a table whose rows changed also stores every row's place
// (from 1, as the table shows it) in that column wherever the row does not hold it yet: in the inserts, in
// the edits, and in an edit of its own for an unchanged row. Reading the rows by that column, then by key,
// gives them in the table's order, and no stored row's key changes.
void CollectDeltaFragments(const db::MemTable& table, const QString& keyColumn, SaveRequest& request,
                           const QString& orderColumn = {});

// Collects the table's changes and adds them to the request as the change set of detail table t.
void AppendDetailChangeSet(const db::MemTable& table, SaveRequest& request, int t, const QString& tableName,
                           const QString& keyColumn, const QString& orderColumn = {});
