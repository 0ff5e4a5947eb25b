#include "core/GoodsNoteRow.h"

#include "core/AppGlobals.h"
#include "platform/db/MemTable.h"

#include <QList>

namespace {

enum class OwnValue { Quantity, Price, BarcodeCount, Discount, TaxRate };

// A row column and the goods column it takes its value from, or ("" goods column) a value of its own.
struct RowStep {
    QString row;
    QString goods;
    OwnValue own = OwnValue::Quantity;
};

RowStep copy(const char* row, const char* goods = nullptr) {
    return {QLatin1String(row), QLatin1String(goods ? goods : row)};
}

RowStep own(const char* row, OwnValue value) {
    return {QLatin1String(row), QString(), value};
}

const QList<RowStep>& rowSteps() {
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
                       qint64 customerId) {
    for (const RowStep& step : rowSteps()) {
        if (!step.goods.isEmpty()) {
            if (goods.hasField(step.goods))
                rows.setValue(step.row, goods.value(step.goods));
            continue;
        }
        switch (step.own) {
        case OwnValue::Quantity:
        case OwnValue::BarcodeCount:
            rows.setValue(step.row, 1);
            break;
        case OwnValue::Price:
            ApplyCustomerPricePolicy(rows, goods, pricing.priceLevel, customerId);
            break;
        case OwnValue::Discount:
            rows.setValue(step.row, pricing.discount);
            break;
        case OwnValue::TaxRate:
            rows.setValue(step.row, taxrate);
            break;
        }
    }
}
