#pragma once

#include "core/SqlNames.h"
#include "core/SqlText.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class MemTable;
}

// Whether a write reads its rows back into the target.
enum class ReadBack { No = 0, Yes = 1 };

// Whether the last column of an insert is the code column that takes the next number of a numbering row.
enum class CodeColumn { AsGiven = 0, NextNumber = 1 };

// One column of an insert or update with its value.
struct ColumnValue {
    QString column;
    QVariant value;
};
using ColumnValues = QList<ColumnValue>;

// Inserts one row with a new key from NextTableKey after the duplicate test (count of keyColumn under the
// duplicate condition; an empty one counts every row): "" on success, itemLabel + "重复！", or "保存失败！"
// (logged "A_10001"). With CodeColumn::NextNumber the last column is the code column: its value is the next
// number of xt_billconfig row billConfigId, which is tested for duplicates too. With ReadBack::Yes the new row is read back into the target
// (every row, order keyColumn asc). Table and column names must be in the schema.
QString InsertTableRow(ReadBack reload, db::MemTable* target, const QString& table,
                       const ColumnValues& values, const SqlCondition& duplicateCondition,
                       const QString& itemLabel, const QString& keyColumn, CodeColumn code, int billConfigId,
                       const SqlFrom& reloadTable, const SqlColumns& reloadColumns);

// Updates the rows of the condition with the set list after an existence and a duplicate test: "", or
// "保存失败！该资料不存在！" / "保存失败！该资料已存在！" (print styles: "该样式不存在！" /
// "样式名称重复！"), or "保存失败！" (logged "A_10002"). With ReadBack::Yes the rows of the condition are
// read back into the target.
QString UpdateTableRows(ReadBack reload, db::MemTable* target, const QString& table,
                        const ColumnValues& setList, const SqlCondition& existenceCondition,
                        const SqlCondition& duplicateCondition, const SqlCondition& condition,
                        const SqlFrom& reloadTable, const QString& keyColumn,
                        const SqlColumns& reloadColumns);

// Deletes the rows of the condition ("" deletes every row): "", "该客户已被单据引用，不能删除！" for a
// customer that a delivery note names, or "删除失败！" (logged "A_10003").
QString DeleteTableRows(const QString& table, const SqlCondition& condition);
