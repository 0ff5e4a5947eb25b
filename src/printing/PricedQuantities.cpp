/*
 * Completes the priced quantity of loaded print rows, which then can show what an amount was
 * computed from. For a row whose field is null, it rebuilds the row's entered and stored numbers
 * from the print fields and lets PricedQuantity tell the quantity. Two tables tie print field
 * names to struct members, so one loop reads them all, and the field positions are looked up once
 * per fill. The values come from the data set's current row, so the cursor must be moved before a
 * row is read.
 */
#include "printing/PricedQuantities.h"

#include "note/NoteRowComputation.h"
#include "platform/db/MemTable.h"

#include <array>

namespace {

// The print fields of a row's entered and stored numbers.
struct InputField {
    const char* alias;
    double NoteRowInput::*member;
};
// A name must match the column name in the print rows: one that the rows lack gives no error, its
// number is read as 0.
constexpr std::array<InputField, 8> InputFields = {{{"单价", &NoteRowInput::price},
                                                    {"数量", &NoteRowInput::qty},
                                                    {"产品单重", &NoteRowInput::d_weight},
                                                    {"宽", &NoteRowInput::width},
                                                    {"高", &NoteRowInput::height},
                                                    {"折扣", &NoteRowInput::disc},
                                                    {"税率", &NoteRowInput::taxrate},
                                                    {"成本价", &NoteRowInput::costprice}}};

struct StoredField {
    const char* alias;
    double StoredRowAmounts::*member;
};
constexpr std::array<StoredField, 7> StoredFields = {{{"折后单价", &StoredRowAmounts::newprice},
                                                      {"金额", &StoredRowAmounts::amt},
                                                      {"税额", &StoredRowAmounts::taxamt},
                                                      {"产品总重", &StoredRowAmounts::t_weight},
                                                      {"产品总面积", &StoredRowAmounts::t_marea},
                                                      {"合计参数1", &StoredRowAmounts::d_t_fuserdef1},
                                                      {"合计参数2", &StoredRowAmounts::d_t_fuserdef2}}};

// Where the fields stand in the print rows, found once for a fill; -1 for a field the rows lack.
struct RowFields {
    std::array<int, InputFields.size()> inputs{};
    // Positions of 参数1 to 参数15. inputOf indexes this array by the size of NoteRowInput::fuserdef,
    // so that must not grow past 15.
    std::array<int, 15> parameters{};
    int goodsmodal = -1;
    std::array<int, StoredFields.size()> stored{};

    explicit RowFields(const db::MemTable& rows) {
        for (std::size_t i = 0; i < InputFields.size(); ++i)
            inputs[i] = rows.fieldIndex(QString::fromUtf8(InputFields[i].alias));
        // The names count from 1 and the array from 0: index 0 finds 参数1, index 14 finds 参数15.
        for (std::size_t i = 0; i < parameters.size(); ++i)
            parameters[i] = rows.fieldIndex(QStringLiteral("参数%1").arg(i + 1));
        goodsmodal = rows.fieldIndex(QStringLiteral("规格型号"));
        for (std::size_t i = 0; i < StoredFields.size(); ++i)
            stored[i] = rows.fieldIndex(QString::fromUtf8(StoredFields[i].alias));
    }
};

// Reads the current row; a field the rows lack counts as 0.
double numberAt(const db::MemTable& rows, int field) {
    return field < 0 ? 0.0 : rows.number(field);
}

NoteRowInput inputOf(const db::MemTable& rows, const RowFields& fields) {
    NoteRowInput input;
    for (std::size_t i = 0; i < InputFields.size(); ++i)
        input.*InputFields[i].member = numberAt(rows, fields.inputs[i]);
    for (std::size_t i = 0; i < input.fuserdef.size(); ++i)
        input.fuserdef[i] = numberAt(rows, fields.parameters[i]);
    if (fields.goodsmodal >= 0)
        input.goodsmodal = rows.value(fields.goodsmodal).toString();
    return input;
}

StoredRowAmounts storedOf(const db::MemTable& rows, const RowFields& fields) {
    StoredRowAmounts stored;
    for (std::size_t i = 0; i < StoredFields.size(); ++i)
        stored.*StoredFields[i].member = numberAt(rows, fields.stored[i]);
    return stored;
}

} // namespace

void FillPricedQuantities(db::MemTable& rows, const NoteSettings& settings) {
    const int field = rows.fieldIndex(QString::fromUtf8(PricedQuantityField));
    if (!rows.isActive() || field < 0)
        return;
    const RowFields fields(rows);
    for (int r = 0; r < rows.rowCount(); ++r) {
        rows.moveTo(r);
        // A stored quantity of 0 is not null and is kept as well.
        if (!rows.isNull(r, field))
            continue; // kept when the amount was computed
        const std::optional<double> quantity =
            PricedQuantity(inputOf(rows, fields), storedOf(rows, fields), settings);
        rows.edit();
        // An untold quantity is written as an invalid QVariant, which keeps it apart from a real
        // 0.
        rows.setValue(field, quantity ? QVariant(*quantity) : QVariant());
        rows.post();
    }
    rows.mergeChangeLog();
    // The loop leaves the last row current, so the cursor goes back to the start for the next
    // reader.
    rows.first();
}
