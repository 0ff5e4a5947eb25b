/*
 * Reduces an update to the columns whose box differs from the stored row.
 */
#include "masterdata/ChangedColumns.h"

#include "platform/db/MemTable.h"

ColumnValues ChangedColumns(const ColumnValues& boxes, const db::MemTable& stored) {
    const bool hasRow = stored.isActive() && stored.currentRow() >= 0;
    ColumnValues changed;
    for (const ColumnValue& box : boxes) {
        // Without a row, or with a column the row lacks, nothing counts as equal, so the box is
        // kept as changed.
        const bool known = hasRow && stored.hasField(box.column);
        const bool same = box.value.typeId() == QMetaType::Bool
                              ? known && stored.boolean(box.column) == box.value.toBool()
                              : known && stored.text(box.column) == box.value.toString();
        if (!same)
            changed.append(box);
    }
    return changed;
}
