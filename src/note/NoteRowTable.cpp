/*
 * Fills in the computed columns of the current table row: the entered values are read into a
 * NoteRowInput, the calculation turns them into a NoteRowResult, and the results are written back
 * to the same row. Reading and writing share one RowFields, which hands out column positions
 * strictly in the order of rowColumns(), so each step must take exactly its own columns before the
 * next begins. The positions are cached per thread, which spares the lookup by name while the same
 * table stays open.
 */
#include "note/NoteRowTable.h"

#include "core/AmountDigits.h"
#include "core/NoteSettings.h"
#include "note/NoteRowComputation.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"

#include <vector>

namespace {

// Must equal the number of elements in the input's fuserdef, since readRow takes one position for
// each; with a different count goodsmodal and everything after it would use the wrong columns.
constexpr int ParameterCount = 15;

// The columns a post reads and writes, in this order: the entered numbers, fuserdef1..15, goodsmodal, then
// the computed columns in the order they are written.
const std::vector<QString>& rowColumns() {
    static const std::vector<QString> names = [] {
        std::vector<QString> n;
        for (const NoteRowInputColumn& c : NoteRowInputColumns) {
            n.push_back(QString::fromLatin1(c.name));
        }
        for (int i = 1; i <= ParameterCount; ++i) {
            n.push_back(QStringLiteral("fuserdef") + QString::number(i));
        }
        n.push_back(QStringLiteral("goodsmodal"));
        for (const NoteRowNumberColumn& c : NoteRowAmountColumns) {
            n.push_back(QString::fromLatin1(c.name));
        }
        for (QLatin1StringView c : AmountDigitColumns) {
            n.push_back(c.toString());
        }
        for (const NoteRowNumberColumn& c : NoteRowCostColumns) {
            n.push_back(QString::fromLatin1(c.name));
        }
        n.push_back(QString::fromLatin1(NoteRowPricedQuantityColumn));
        n.push_back(QString::fromLatin1(NoteRowAmountPlacesColumn));
        return n;
    }();
    return names;
}

// Positions of rowColumns() in a table: found by name once for the fields of each opening of a table.
class RowFields {
public:
    explicit RowFields(const db::MemTable& table) {
        // The address alone does not identify the fields, as a table can be reopened with others.
        // Only the last table is remembered, so posting to two tables in turn looks the names up
        // again each time.
        if (m_table != &table || m_identity != table.fieldsIdentity()) {
            resolve(table);
        }
        m_next = 0;
    }
    // The position of the next column of rowColumns().
    int next() { return m_positions[m_next++]; }

private:
    void resolve(const db::MemTable& table) {
        m_positions.clear();
        // Forgets the table until every name is found: after a throw the half-filled positions
        // then match no table, and the next use resolves afresh.
        m_table = nullptr;
        for (const QString& name : rowColumns()) {
            const int p = table.fieldIndex(name);
            if (p < 0) {
                throw db::DbError(QStringLiteral("no column %1 in the rows table").arg(name));
            }
            m_positions.push_back(p);
        }
        m_table = &table;
        m_identity = table.fieldsIdentity();
    }

    static thread_local const db::MemTable* m_table;
    static thread_local quint64 m_identity;
    static thread_local std::vector<int> m_positions;
    std::size_t m_next = 0;
};

thread_local const db::MemTable* RowFields::m_table = nullptr;
thread_local quint64 RowFields::m_identity = 0;
thread_local std::vector<int> RowFields::m_positions;

NoteRowInput readRow(const db::MemTable& rows, RowFields& fields) {
    NoteRowInput input;
    for (const NoteRowInputColumn& column : NoteRowInputColumns) {
        input.*column.member = rows.number(fields.next());
    }
    for (double& parameter : input.fuserdef) {
        parameter = rows.number(fields.next());
    }
    input.goodsmodal = rows.value(fields.next()).toString();
    return input;
}

template <std::size_t N>
void writeNumbers(db::MemTable& rows, RowFields& fields, const std::array<NoteRowNumberColumn, N>& columns,
                  const NoteRowResult& result) {
    for (const NoteRowNumberColumn& column : columns) {
        rows.setNumber(fields.next(), result.*column.member);
    }
}

} // namespace

void ComputeNoteRow(db::MemTable& rows, const NoteSettings& settings) {
    RowFields fields(rows);
    const NoteRowResult result = ComputeNoteRowNumbers(readRow(rows, fields), settings);
    writeNumbers(rows, fields, NoteRowAmountColumns, result);
    thread_local QString amountText;
    for (QStringView digit : AmountDigitViewsWithUnit(result.amt, settings.amtunit, amountText)) {
        rows.setText(fields.next(), digit);
    }
    writeNumbers(rows, fields, NoteRowCostColumns, result);
    // Taken before the branch so that both cases use up the position; otherwise amtplaces below
    // would land in this column.
    const int pricedqty = fields.next();
    if (result.pricedqty)
        rows.setNumber(pricedqty, *result.pricedqty);
    else
        rows.setValue(pricedqty, QVariant());
    rows.setValue(fields.next(), result.amtplaces);
}
