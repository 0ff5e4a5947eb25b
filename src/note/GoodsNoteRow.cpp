/*
 * Fills a note row from a goods row by running through one fixed list of steps. Each step either
 * copies a goods column or sets a value of its own: a constant 1, the policy price, the discount
 * or the tax rate. GoodsNoteRowWriter looks up the column positions once when constructed, and put
 * then uses them for each goods row. The position vectors run parallel to rowSteps, so a step's
 * index is valid in all three.
 */
#include "note/GoodsNoteRow.h"

#include "platform/db/MemTable.h"

#include <QList>

namespace {

enum class OwnValue { Quantity, Price, BarcodeCount, Discount, TaxRate };

// A row column and the goods column it takes its value from, or ("" goods column) a value of its own.
struct RowStep {
    QString row;
    QString goods;
    // Read only when goods is empty; for a copied column the default has no meaning.
    OwnValue own = OwnValue::Quantity;
};

// Without a second name the goods column has the same name as the row column; d_weight, taken from
// weight, is the one that differs.
RowStep copy(const char* row, const char* goods = nullptr) {
    return {QLatin1String(row), QLatin1String(goods ? goods : row)};
}

RowStep own(const char* row, OwnValue value) {
    return {QLatin1String(row), QString(), value};
}

const QList<RowStep>& rowSteps() {
    // Built once, at the first call, and unchanged after that, which the indexes kept by each
    // writer rely on. It has 44 steps: 21 listed here, 6 suserdef, 15 fuserdef, then width and
    // height.
    static const QList<RowStep> steps = [] {
        QList<RowStep> s = {copy("goodsid"),
                            copy("tablecode"),
                            copy("name"),
                            copy("goodsmodal"),
                            copy("texture_name"),
                            copy("parea_name"),
                            copy("unit_name"),
                            copy("brand_name"),
                            copy("color_name"),
                            own("qty", OwnValue::Quantity),
                            own("price", OwnValue::Price),
                            copy("barcode"),
                            own("barcodecnt", OwnValue::BarcodeCount),
                            copy("store_name"),
                            copy("packingtype_name"),
                            copy("approvalno_name"),
                            copy("pdays"),
                            copy("costprice"),
                            copy("d_weight", "weight"),
                            own("disc", OwnValue::Discount),
                            own("taxrate", OwnValue::TaxRate)};
        for (int i = 1; i <= 6; ++i)
            s.append({QStringLiteral("suserdef%1").arg(i), QStringLiteral("suserdef%1").arg(i)});
        for (int i = 1; i <= 15; ++i)
            s.append({QStringLiteral("fuserdef%1").arg(i), QStringLiteral("fuserdef%1").arg(i)});
        s.append(copy("width"));
        s.append(copy("height"));
        return s;
    }();
    return steps;
}

} // namespace

void PutGoodsOnNoteRow(db::MemTable& rows, const db::MemTable& goods, const CustomerPricing& pricing,
                       double taxRate, qint64 customerId) {
    // The writer lives for this one call, so its column positions and any price look-up are set up
    // anew each time; for many goods, keep one writer and call put for each row.
    GoodsNoteRowWriter(rows, goods, pricing, taxRate, customerId).put(goods.currentRow());
}

GoodsNoteRowWriter::GoodsNoteRowWriter(db::MemTable& rows, const db::MemTable& goods,
                                       const CustomerPricing& pricing, double taxRate, qint64 customerId,
                                       FailedLookup failed)
    : m_rows(rows), m_goods(goods), m_pricing(pricing), m_taxRate(taxRate),
      m_prices(pricing.priceLevel, customerId, failed) {
    // -1 in the goods positions stands for a step with its own value as well as for a column the
    // goods table lacks; put tells them apart by the empty goods name. The columns of both tables
    // must not be rearranged while the writer is in use.
    for (const RowStep& step : rowSteps()) {
        m_rowFields.push_back(rows.fieldIndex(step.row));
        m_goodsFields.push_back(step.goods.isEmpty() ? -1 : goods.fieldIndex(step.goods));
    }
}

void GoodsNoteRowWriter::set(std::size_t step, const QVariant& value) {
    // A column the rows table lacks is not skipped here: it is passed by name, and MemTable
    // decides what happens.
    if (const int field = m_rowFields[step]; field >= 0)
        m_rows.setValue(field, value);
    else
        m_rows.setValue(rowSteps()[qsizetype(step)].row, value);
}

// Writes to the current row of the rows table, whichever that is at the time of the call, so the
// caller must position it first.
void GoodsNoteRowWriter::put(int goodsRow) {
    const QList<RowStep>& steps = rowSteps();
    for (std::size_t i = 0; i < std::size_t(steps.size()); ++i) {
        const RowStep& step = steps[qsizetype(i)];
        if (!step.goods.isEmpty()) {
            // If the goods table lacks the column, the note row keeps what it had. With goodsRow
            // -1 an existing column is overwritten with null instead.
            if (const int field = m_goodsFields[i]; field >= 0)
                set(i, goodsRow < 0 ? QVariant() : m_goods.value(goodsRow, field));
            continue;
        }
        switch (step.own) {
        case OwnValue::Quantity:
        case OwnValue::BarcodeCount:
            set(i, 1);
            break;
        // The one step that may query the database, and it may throw if the writer was made with
        // FailedLookup::Throw; the steps before it have then already been written to the row.
        case OwnValue::Price:
            set(i, m_prices.price(m_goods, goodsRow));
            break;
        case OwnValue::Discount:
            set(i, m_pricing.discount);
            break;
        case OwnValue::TaxRate:
            set(i, m_taxRate);
            break;
        }
    }
}
