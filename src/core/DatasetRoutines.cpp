/*
 * Finds the first row of a table whose given field is empty, and switches a whole table's fields
 * between read-only and editable.
 */
#include "core/DatasetRoutines.h"

#include "platform/db/MemTable.h"

QString FindEmptyDetailRow(const QString& caption, const db::MemTable& table, const QString& fieldName) {
    const int field = table.fieldIndex(fieldName);
    if (field < 0)
        return {};
    for (int row = 0; row < table.rowCount(); ++row) {
        // Null and "" both count as empty, while a text of blanks does not.
        if (table.isNull(row, field) || table.value(row, field).toString().isEmpty())
            return caption + QStringLiteral("：第(") + QString::number(row + 1) +
                   QStringLiteral(")行为空，请删除！");
    }
    return {};
}

void SetFieldsReadOnly(db::MemTable& table, bool readOnly) {
    table.setFieldsReadOnly(readOnly);
}
