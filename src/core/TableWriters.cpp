/*
 * Inserts, updates and deletes rows of a table named by the caller and answers with a message for
 * the user, empty on success. Each write opens a pooled connection, has the catalog check the
 * names, runs its tests and then changes the data in a transaction. Table and column names are
 * joined into the SQL as text while values are bound, which is why the catalog check comes before
 * the first statement. Exceptions inside that path are logged and turned into a fixed message.
 * Reading rows back happens after the try block, when the pooled connection is already out of
 * scope.
 */
#include "core/TableWriters.h"
#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "core/LoadQuery.h"
#include "core/RecordKeys.h"
#include "platform/db/DbError.h"

namespace {

const QString PrintStyleTable = QStringLiteral("pr_printcfg");

// Starts with a blank so that it can be appended directly to a table name. An empty condition
// gives no where clause, so the statement then covers the whole table.
QString whereText(const SqlCondition& condition) {
    return condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition.text();
}

// An import writes row after row through these: their statements are kept with the connection.
qint64 countRows(db::Connection& c, const QString& keyColumn, const QString& table,
                 const SqlCondition& condition) {
    // count(column) leaves out rows where the column is null, so the key column is the one to
    // count.
    const QString sql = QStringLiteral("select count(") + keyColumn + QStringLiteral(") as iCnt from ") +
                        table + whereText(condition);
    const db::ReusedStatement st = c.reuse(sql);
    st->bindAll(condition.values());
    return st->step() ? st->int64(0) : 0;
}

// Keeps the order of the list, as valuesOf does; binding by position depends on the two agreeing.
QStringList columnsOf(const ColumnValues& values) {
    QStringList columns;
    for (const ColumnValue& v : values)
        columns << v.column;
    return columns;
}

QVariantList valuesOf(const ColumnValues& values) {
    QVariantList list;
    for (const ColumnValue& v : values)
        list << v.value;
    return list;
}

// 3 gives "?,?,?" and 0 gives an empty text.
QString placeholders(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// Columns a and b give "a=?,b=?", one marker for each value of valuesOf.
QString assignments(const QStringList& columns) {
    QStringList set;
    for (const QString& c : columns)
        set << c + QStringLiteral("=?");
    return set.join(QLatin1Char(','));
}

void logFailure(const char* code, const std::exception& e) {
    WriteErrorLog(0, -1, 0, QString::fromLatin1(code), ExceptionText(e));
}

// The values of an insert with the generated code in the last column's place.
QVariantList insertValues(db::Connection& c, const ColumnValues& values, CodeColumn code, int billConfigId) {
    QVariantList list = valuesOf(values);
    // The generated code overwrites the last value, whatever the caller put there, so the code
    // column has to come last. With no column to fill or no code returned, the throw ends in
    // InsertTableRow's general failure message.
    if (code == CodeColumn::NextNumber) {
        if (list.isEmpty())
            throw db::DbError(QStringLiteral("缺少编号列"));
        const QString code = NextBillCode(c, billConfigId);
        if (code.isEmpty())
            throw db::DbError(QStringLiteral("取单据编号失败：%1").arg(billConfigId));
        list.last() = code;
    }
    return list;
}

// Rows that other records name: a delete of one of them is refused with the message.
struct Reference {
    const char* table;
    const char* key;
    const char* referrer;
    const char* column;
    const char* refusal;
};

// Another protected relation needs only another row here. One table may have several rows, and the
// first with a referring record supplies the message.
constexpr Reference References[] = {
    {"aa_company", "companyid", "ss_sale", "companyid", "该客户已被单据引用，不能删除！"},
    {"aa_companytype", "companytypeid", "aa_company", "companytypeid", "该类别已被客户引用，不能删除！"},
    {"aa_goodstype", "goodstypeid", "aa_goods", "goodstypeid", "该类别已被产品引用，不能删除！"},
};

// The refusal when a record names one of the rows the condition deletes; "" when none does.
QString referenceRefusal(db::Connection& c, const QString& table, const SqlCondition& condition) {
    for (const Reference& r : References) {
        if (table != QLatin1String(r.table))
            continue;
        // For aa_company this counts the ss_sale rows whose companyid is among those the delete
        // would remove. Passing all five texts to one arg() call fills them in a single pass, so a
        // percent sign inside the condition is not taken for a place marker.
        const QString sql =
            QStringLiteral("select count(1) as iCnt from %1 where %2 in (select %3 from %4%5)")
                .arg(QLatin1String(r.referrer), QLatin1String(r.column), QLatin1String(r.key), table,
                     whereText(condition));
        if (c.scalar(sql, condition.values()).toLongLong() > 0)
            return QString::fromUtf8(r.refusal);
    }
    return {};
}

} // namespace

QString InsertTableRow(ReadBack reload, db::MemTable* target, const QString& table,
                       const ColumnValues& values, const SqlCondition& duplicateCondition,
                       const QString& itemLabel, const QString& keyColumn, CodeColumn code, int billConfigId,
                       const SqlFrom& reloadTable, const SqlColumns& reloadColumns) {
    QString result;
    qint64 newKey = 0;
    try {
        db::PooledConnection c = OpenDataConnection();
        // The key column goes last here and the new key goes last in the row below, so names and
        // values line up.
        const QStringList columns = columnsOf(values) << keyColumn;
        c->catalog().require(table, columns);
        // Tested before a key is taken, so a refused duplicate uses up no number.
        if (countRows(*c, keyColumn, table, duplicateCondition) >= 1)
            return itemLabel + QStringLiteral("重复！");
        db::Transaction transaction(*c);
        newKey = NextTableKey(*c, table);
        if (newKey <= 0)
            throw db::DbError(QStringLiteral("取记录编号失败：%1").arg(table));
        // With the values name and code, the row is name, code, key. The generated code is
        // therefore at size - 2, here index 1, which is where the test below reads it.
        const QVariantList row = insertValues(*c, values, code, billConfigId) << newKey;
        // A number the numbering made may still be one a record already has.
        if (code == CodeColumn::NextNumber &&
            countRows(*c, keyColumn, table, SqlText::equals(values.last().column, row[row.size() - 2])) >= 1)
            return itemLabel + QStringLiteral("重复！");
        c->reuse(QStringLiteral("insert into ") + table + QLatin1Char('(') + columns.join(QLatin1Char(',')) +
                 QStringLiteral(")values(") + placeholders(row.size()) + QLatin1Char(')'))
            ->bindAll(row)
            .execute();
        transaction.commit();
    } catch (const std::exception& e) {
        result = QStringLiteral("保存失败！");
        logFailure("A_10001", e);
    }
    // newKey is above 0 only once a key was taken; a failure before that leaves the target
    // untouched.
    if (newKey > 0 && reload == ReadBack::Yes && target)
        LoadQuery(*target, QueryMode::AllRows, reloadTable, reloadColumns,
                  SqlOrder(keyColumn, Qt::AscendingOrder, {table}), 1, SqlText::equals(keyColumn, newKey));
    return result;
}

QString UpdateTableRows(ReadBack reload, db::MemTable* target, const QString& table,
                        const ColumnValues& setList, const SqlCondition& existenceCondition,
                        const SqlCondition& duplicateCondition, const SqlCondition& condition,
                        const SqlFrom& reloadTable, const QString& keyColumn,
                        const SqlColumns& reloadColumns) {
    const bool printStyles = table == PrintStyleTable;
    try {
        db::PooledConnection c = OpenDataConnection();
        const QStringList columns = columnsOf(setList);
        c->catalog().require(table, QStringList(columns) << keyColumn);
        if (countRows(*c, keyColumn, table, existenceCondition) == 0)
            return printStyles ? QStringLiteral("保存失败！该样式不存在！")
                               : QStringLiteral("保存失败！该资料不存在！");
        // The duplicate condition has to exclude the row being changed, or saving it with its name
        // unaltered would count the row itself. An empty condition counts every row and so refuses
        // any update of a table that has rows.
        if (countRows(*c, keyColumn, table, duplicateCondition) >= 1)
            return printStyles ? QStringLiteral("保存失败！样式名称重复！")
                               : QStringLiteral("保存失败！该资料已存在！");
        db::Transaction transaction(*c);
        // The set values are bound before the condition's, in the order of their markers: "set
        // a=?,b=? where k=?" takes a, b, k.
        c->execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + assignments(columns) +
                       whereText(condition),
                   valuesOf(setList) + condition.values());
        transaction.commit();
    } catch (const std::exception& e) {
        logFailure("A_10002", e);
        return QStringLiteral("保存失败！");
    }
    // The rows are found again by the same condition, so an update that changes a column the
    // condition tests may no longer find them.
    if (reload == ReadBack::Yes && target)
        LoadQuery(*target, QueryMode::AllRows, reloadTable, reloadColumns,
                  SqlOrder(keyColumn, Qt::AscendingOrder, {table}), 1, condition);
    return {};
}

QString DeleteTableRows(const QString& table, const SqlCondition& condition) {
    try {
        db::PooledConnection c = OpenDataConnection();
        c->catalog().require(table);
        db::Transaction transaction(*c);
        // Tested inside the transaction that deletes, and refused as a whole: one referenced row
        // keeps all rows of the condition.
        if (const QString refused = referenceRefusal(*c, table, condition); !refused.isEmpty())
            return refused;
        c->execute(QStringLiteral("delete from ") + table + whereText(condition), condition.values());
        transaction.commit();
    } catch (const std::exception& e) {
        logFailure("A_10003", e);
        return QStringLiteral("删除失败！");
    }
    return {};
}
