/*
 * Builds the save of a record with a unique name as a function to be run later on a target table.
 * What it needs is copied into the function, and the comparison with the stored row is done before
 * it is returned, so the job never reads the editor's table.
 */
#include "masterdata/NamedRecordSave.h"

#include "masterdata/ChangedColumns.h"
#include "platform/db/MemTable.h"

namespace {

// Needs at least one box, the name first. A kind condition narrows the search, so two remark lists
// may hold the same name.
SqlCondition nameCondition(const NamedRecord& record) {
    const SqlCondition name = SqlText::equals(record.boxes.first().column, record.boxes.first().value);
    return record.kindCondition.isEmpty() ? name : name && record.kindCondition;
}

} // namespace

std::function<SaveOutcome(db::MemTable& target)>
NamedRecordSaveJob(const NamedRecord& record, int saveMode, qint64 recordId, const db::MemTable& stored) {
    if (saveMode != 2)
        return [record](db::MemTable& target) -> SaveOutcome {
            return InsertTableRow(ReadBack::Yes, &target, record.table, record.boxes + record.insertOnly,
                                  nameCondition(record), record.itemLabel, record.keyColumn,
                                  CodeColumn::AsGiven, 0, SqlFrom::checkedTable(record.table), "*");
        };
    const ColumnValues changed = ChangedColumns(record.boxes, stored);
    // Relies on ChangedColumns keeping the order of the boxes: a changed name can then only be the
    // first entry.
    const bool renamed = !changed.isEmpty() && changed.first().column == record.boxes.first().column;
    return [record, changed, renamed, recordId](db::MemTable& target) -> SaveOutcome {
        if (changed.isEmpty())
            return SaveOutcome::nothingChanged();
        const SqlCondition row = SqlText::equals(record.keyColumn, recordId);
        // With the name unchanged the record's own row would match, so a condition on a negative
        // key, which no positive key meets, takes the place of the name check.
        const SqlCondition duplicate =
            renamed ? nameCondition(record) : SqlText(record.keyColumn + QStringLiteral("<0"));
        return UpdateTableRows(ReadBack::Yes, &target, record.table, changed, row, duplicate, row,
                               SqlFrom::checkedTable(record.table), record.keyColumn, "*");
    };
}
