/*
 * Turns the mapped cells of one sheet row into the column values of a goods or customer row and
 * inserts it. The field list of the kind runs parallel to the cells, and each field's conversion
 * decides how its text is stored. A number or price rule that does not read, or a missing name,
 * returns before the insert, so a refused row writes nothing. The insert itself gets a duplicate
 * condition on the code and takes either the given code or the next number.
 */
#include "import/ImportMasterRow.h"

#include "core/AppGlobals.h"
#include "core/DataConnection.h"
#include "core/DateRoutines.h"
#include "core/ErrorLog.h"
#include "core/Pinyin.h"
#include "core/TableWriters.h"
#include "import/ImportCells.h"
#include "import/fields/ImportFields.h"

namespace {

// The key of the category with the name, 0 when there is none.
qint64 categoryKey(const MasterKind& kind, const QString& name) {
    const QString sql = "select " + kind.categoryKey + " from " + kind.categoryTable +
                        " where name=? order by name asc limit 1";
    try {
        const QVariant key = OpenDataConnection()->scalar(sql, {name});
        return key.isValid() ? key.toLongLong() : 0;
    } catch (const std::exception& e) {
        // A failed query counts as no match once it is logged: the row goes in with category 0
        // instead of being refused.
        WriteErrorLog(0, -1, -1, QStringLiteral("A_10000"), ExceptionText(e) + "(" + sql + ")");
        return 0;
    }
}

} // namespace

QString ImportMasterRow(int kind, const QList<QString>& cells, const ImportRowPlace& place) {
    const MasterKind& target = MasterKindOf(kind);
    const QList<ImportField>& fields = ImportFieldsOf(kind);
    ColumnValues values;
    QString code;
    bool makeCode = false;
    bool named = false;
    for (int i = 0; i < fields.size() && i < cells.size(); ++i) {
        // A null text is a field without a column and is left out of the insert; an empty text is
        // a mapped but empty cell and is still converted.
        if (cells[i].isNull())
            continue;
        QString value = cells[i];
        const QString& column = fields[i].column;
        switch (fields[i].conversion) {
        case CellConversion::Code:
            code = value;
            if (value.isEmpty())
                makeCode = true;
            else
                values.append({column, value});
            break;
        case CellConversion::Name:
            if (kind == ImportCustomers)
                value = value.toUpper();
            named = !value.isEmpty();
            values.append({column, value});
            values.append({QStringLiteral("namecode"), PinyinInitials(value)});
            break;
        case CellConversion::Category:
            values.append({column, value.isEmpty() ? 0 : categoryKey(target, value)});
            break;
        case CellConversion::Number: {
            double number = 0;
            if (!ReadCellNumber(value, 0, number))
                return UnreadableCell(fields[i].caption, place.cellName(i), value, QStringLiteral("数字"));
            values.append({column, number});
            break;
        }
        case CellConversion::PriceRule: {
            const int rule = PriceRuleOf(value);
            if (rule < 0)
                return UnreadableCell(fields[i].caption, place.cellName(i), value,
                                      QStringLiteral("可选的价格"));
            values.append({column, rule});
            break;
        }
        case CellConversion::Text:
            values.append({column, value});
            break;
        }
    }
    // Tested after the loop because an unmapped name never reaches the Name case; it is refused
    // just as an empty one is.
    if (!named)
        return target.nameLabel;
    const QString now = NowText();
    values.append({QStringLiteral("startdate"), now.left(10)});
    values.append({QStringLiteral("updatetime"), now});
    values.append({QStringLiteral("updateop"), CurrentOperatorName});
    // The Code case leaves an empty code out of the values, so the column is added here, once.
    if (makeCode)
        values.append({QStringLiteral("tablecode"), QString()});
    // An empty code takes a fresh number, so it is never tested against the codes stored.
    const SqlCondition duplicate =
        makeCode ? SqlCondition(QStringLiteral("1=0")) : SqlText::equals(QStringLiteral("tablecode"), code);
    return InsertTableRow(ReadBack::No, nullptr, target.table, values, duplicate, target.label, target.key,
                          makeCode ? CodeColumn::NextNumber : CodeColumn::AsGiven, target.billConfigId,
                          SqlFrom::checkedTable(target.table), "*");
}
