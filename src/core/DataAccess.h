#pragma once

#include "core/SqlText.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
class MemTable;
} // namespace db

// The text with every "'" doubled, for the few places that must write a text literal; a NUL becomes
// "'||char(0)||'", so that "'" + QuoteSql(text) + "'" gives the text back with its NUL.
QString QuoteSql(const QString& text);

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
// an empty condition) on a pooled connection of DataPoolName. Mode 1 loads page `page` (1 = first) of
// ListPageSize rows after "select count(1) as iCnt from <table> <where>"; any other mode loads every row.
// Returns the counts of this load; loads on several threads at once each get their own. On failure the
// target is left closed and one "A_10000" line is logged: the error and "(" + the select + ")",
// placeholders in place of values. Never throws.
// Table, columns and order are the program's own text; values come only through the SqlText values.
LoadResult LoadQuery(db::MemTable& target, int mode, const SqlText& table, const QString& columns,
                     const QString& order, int page, const SqlCondition& condition);

// One column of an insert or update with its value.
struct ColumnValue {
    QString column;
    QVariant value;
};
using ColumnValues = QList<ColumnValue>;

// Inserts one row with a new key from NextTableKey after the duplicate test (count of keyColumn under the
// duplicate condition; an empty one counts every row): "" on success, itemLabel + "重复！", or "保存失败！"
// (logged "A_10001"). With codeFlag > 0 the last column is the code column: its value is the next number of
// xt_billconfig row billConfigId. With reloadFlag > 0 the new row is read back into the target (mode 0,
// order keyColumn asc). Table and column names must be in the schema.
QString InsertTableRow(int reloadFlag, db::MemTable* target, const QString& table, const ColumnValues& values,
                       const SqlCondition& duplicateCondition, const QString& itemLabel,
                       const QString& keyColumn, int codeFlag, int billConfigId, const SqlText& reloadTable,
                       const QString& reloadColumns);

// Updates the rows of the condition with the set list after an existence and a duplicate test: "", or
// "保存失败！该资料不存在！" / "保存失败！该资料已存在！" (print styles: "该样式不存在！" /
// "样式名称重复！"), or "保存失败！" (logged "A_10002"). With reloadFlag > 0 the rows of the condition are
// read back into the target.
QString UpdateTableRows(int reloadFlag, db::MemTable* target, const QString& table,
                        const ColumnValues& setList, const SqlCondition& existenceCondition,
                        const SqlCondition& duplicateCondition, const SqlCondition& condition,
                        const SqlText& reloadTable, const QString& keyColumn, const QString& reloadColumns);

// Deletes the rows of the condition ("" deletes every row): "", a refusal when another record names one of
// them ("该客户已被单据引用，不能删除！" for a customer that a delivery note names,
// "该类别已被客户引用，不能删除！" and "该类别已被产品引用，不能删除！" for a category that a customer or a
// product has), or "删除失败！" (logged "A_10003").
QString DeleteTableRows(const QString& table, const SqlCondition& condition);

// On the caller's connection and transaction: adds the name (with a new key and its pinyin initials) to the
// code list unless a row of that name exists. Failures are logged "B_10009" and go no further.
void EnsureLookupName(db::Connection& connection, const QString& name, const QString& table,
                      const QString& keyColumn);
