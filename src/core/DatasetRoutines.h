#pragma once

#include <QString>

namespace db {
class MemTable;
}

// "" or caption + "：第(" + n + ")行为空，请删除！" for the first row (counted from 1) whose field is empty;
// "" also when the table has no such field.
QString FindEmptyDetailRow(const QString& caption, const db::MemTable& table, const QString& fieldName);

// Sets the read-only flag of every field of the table.
void SetFieldsReadOnly(db::MemTable& table, bool readOnly);
