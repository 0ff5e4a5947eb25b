#include "core/CustomerPricePolicy.h"

#include "core/LoadFirstRows.h"
#include "platform/db/MemTable.h"

#include <array>

namespace {

constexpr std::array<const char*, 6> ListPriceColumns = {"price",  "price2", "price3",
                                                         "price4", "price5", "price6"};
constexpr int NewestNotePrice = 6;
constexpr int CustomerListPrice = 7;
constexpr int NewestCustomerNotePrice = 8;

// The price of the first row of a one-row look-up; null when it found nothing.
QVariant lookedUpPrice(const SqlText& table, const QString& order, const SqlCondition& condition) {
    db::MemTable found;
    if (!LoadFirstRows(found, table, QStringLiteral("price"), order, 1, condition) || found.isEmpty())
        return {};
    return found.value(0, 0);
}

QVariant notePrice(const db::MemTable& goods, const SqlCondition& customer) {
    return lookedUpPrice(
        QStringLiteral("ss_saledetail a left join ss_sale b on a.saleid=b.saleid"),
        QStringLiteral("a.saledetailid desc"),
        SqlText::equals(QStringLiteral("a.tablecode"), goods.text(QStringLiteral("tablecode"))) && customer);
}

} // namespace

QStringList PricePolicyNames() {
    return {QStringLiteral("单价1"),      QStringLiteral("单价2"),        QStringLiteral("单价3"),
            QStringLiteral("单价4"),      QStringLiteral("单价5"),        QStringLiteral("单价6"),
            QStringLiteral("最新历史价"), QStringLiteral("客户产品价格"), QStringLiteral("客户最新历史价")};
}

QVariant CustomerPolicyPrice(const db::MemTable& goods, int priceLevel, qint64 customerId) {
    if (priceLevel >= 0 && priceLevel < int(ListPriceColumns.size()))
        return goods.value(QLatin1String(ListPriceColumns[size_t(priceLevel)]));
    switch (priceLevel) {
    case NewestNotePrice:
        return notePrice(goods, {});
    case NewestCustomerNotePrice:
        return notePrice(goods, SqlText::equals(QStringLiteral("b.companyid"), customerId));
    case CustomerListPrice:
        return lookedUpPrice(
            QStringLiteral("aa_goodsprice"), QStringLiteral("goodspriceid asc"),
            SqlText::equals(QStringLiteral("goodsid"), goods.integer(QStringLiteral("goodsid"))) &&
                SqlText::equals(QStringLiteral("companyid"), customerId));
    default:
        return 0;
    }
}

void ApplyCustomerPricePolicy(db::MemTable& rows, const db::MemTable& goods, int priceLevel,
                              qint64 customerId) {
    rows.setValue(QStringLiteral("price"), CustomerPolicyPrice(goods, priceLevel, customerId));
}
