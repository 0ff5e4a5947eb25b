#pragma once

#include "core/SaveOutcome.h"
#include "core/TableWriters.h"

#include <functional>

// A record whose name is unique in its table (or among the rows of its kind), as the department and the
// dictionary-entry editors save it: every box on insert, only the changed boxes on update.
struct NamedRecord {
    QString table;
    QString keyColumn;
    QString itemLabel;          // the refusal of a duplicate insert: itemLabel + "重复！"
    ColumnValues boxes;         // what the boxes hold; the first is the name
    ColumnValues insertOnly;    // further columns an insert writes (typeflag of a remark)
    SqlCondition kindCondition; // the rows the name must be unique among; empty the whole table
};

// The save of SaveMode (0 and 1 insert, 2 update of recordId), built on the UI thread. An insert is refused
// when a row of the kind has the name; an update compares the boxes with the stored row (stored, the
// editor's FDM_Edit1): nothing changed is unchanged without touching the database, else it writes the
// changed columns, refused with "保存失败！该资料已存在！" when the changed name is taken (the record's own
// row counts too, so a change of letter case only is refused) or "保存失败！该资料不存在！" when the record
// is gone. The job reads the stored row back.
std::function<SaveOutcome(db::MemTable& target)>
NamedRecordSaveJob(const NamedRecord& record, int saveMode, qint64 recordId, const db::MemTable& stored);
