/*
 * Finds the unit price of a product under one of nine price policies. Policies 0 to 5 read a
 * column of the goods row directly; 6 to 8 go through lookedUp, which creates the database look-up
 * of policyLookup on first use and then reuses it with new values. CustomerPolicyPrice does this
 * for a single row with a temporary object, so a loop over many goods should hold one
 * CustomerPriceLookup instead.
 */
#include "note/CustomerPricePolicy.h"

#include "core/LoadFirstRows.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldType.h"
#include "platform/db/MemTable.h"

#include <array>

namespace {

constexpr std::array<const char*, 6> ListPriceColumns = {"price",  "price2", "price3",
                                                         "price4", "price5", "price6"};
// These values are also positions in PricePolicyNames, so a policy added or moved must change in
// both places.
constexpr int NewestNotePrice = 6;
constexpr int CustomerListPrice = 7;
constexpr int NewestCustomerNotePrice = 8;

// The value of a goods column in a row; a missing column throws as MemTable::value does.
QVariant goodsValue(const db::MemTable& goods, int row, const QString& column) {
    const int field = goods.fieldIndex(column);
    // The column is tested before the row, so a missing column is reported even when there is no
    // row; an existing column without a row gives null.
    if (field < 0 || row < 0)
        return field < 0 ? goods.value(column) : QVariant();
    return goods.value(row, field);
}

// The look-up of a policy that reads the database: the first price of its table in its order where its
// condition holds; null for the other policies.
std::unique_ptr<FirstRowsLookup> policyLookup(int priceLevel) {
    const auto lookup = [](const char* table, const char* order, const SqlCondition& condition) {
        return std::make_unique<FirstRowsLookup>(SqlText(QLatin1String(table)), QStringLiteral("price"),
                                                 QLatin1String(order), 1, condition.text());
    };
    const char* notes = "ss_saledetail a left join ss_sale b on a.saleid=b.saleid";
    // The operands given here only serve to build the condition's text. The real values come with
    // each load, in the order of the conditions: code before customer for policy 8, goodsid before
    // customer for policy 7.
    const SqlCondition code = SqlText::equals(QStringLiteral("a.tablecode"), QString());
    switch (priceLevel) {
    case NewestNotePrice:
        return lookup(notes, "a.saledetailid desc", code);
    case NewestCustomerNotePrice:
        // The condition on b.companyid drops detail rows that the left join found no note for;
        // policy 6 has no such condition and keeps them.
        return lookup(notes, "a.saledetailid desc",
                      code && SqlText::equals(QStringLiteral("b.companyid"), 0));
    case CustomerListPrice:
        return lookup("aa_goodsprice", "goodspriceid asc",
                      SqlText::equals(QStringLiteral("goodsid"), 0) &&
                          SqlText::equals(QStringLiteral("companyid"), 0));
    default:
        return nullptr;
    }
}

} // namespace

QStringList PricePolicyNames() {
    return {QStringLiteral("单价1"),      QStringLiteral("单价2"),        QStringLiteral("单价3"),
            QStringLiteral("单价4"),      QStringLiteral("单价5"),        QStringLiteral("单价6"),
            QStringLiteral("最新历史价"), QStringLiteral("客户产品价格"), QStringLiteral("客户最新历史价")};
}

CustomerPriceLookup::CustomerPriceLookup(int priceLevel, qint64 customerId, FailedLookup failed)
    : m_priceLevel(priceLevel), m_customerId(customerId), m_failed(failed) {}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs the full types.
CustomerPriceLookup::~CustomerPriceLookup() = default;

QVariant CustomerPriceLookup::price(const db::MemTable& goods, int row) {
    // The policy is the index into the list: 0 reads price, 3 reads price4.
    if (m_priceLevel >= 0 && m_priceLevel < int(ListPriceColumns.size()))
        return goodsValue(goods, row, QLatin1String(ListPriceColumns[size_t(m_priceLevel)]));
    switch (m_priceLevel) {
    case NewestNotePrice:
        return lookedUp({db::storageText(goodsValue(goods, row, QStringLiteral("tablecode")))});
    case NewestCustomerNotePrice:
        return lookedUp({db::storageText(goodsValue(goods, row, QStringLiteral("tablecode"))), m_customerId});
    case CustomerListPrice:
        return lookedUp({goodsValue(goods, row, QStringLiteral("goodsid")).toLongLong(), m_customerId});
    default:
        // An unknown policy, such as -1 or 9, gives the number 0, unlike a look-up without a
        // result, which gives null.
        return 0;
    }
}

// The price of the first row the policy's look-up finds; null when it found nothing.
QVariant CustomerPriceLookup::lookedUp(const QVariantList& values) {
    // policyLookup returns null for the policies without a look-up, but price() calls this method
    // just for the three that have one.
    if (!m_lookup) {
        m_lookup = policyLookup(m_priceLevel);
        m_found = std::make_unique<db::MemTable>();
    }
    if (!m_lookup->load(*m_found, values)) {
        // A failed load and an empty result look the same to the caller unless Throw was chosen.
        if (m_failed == FailedLookup::Throw)
            throw db::DbError(QStringLiteral("查询产品价格失败"));
        return {};
    }
    if (m_found->isEmpty())
        return {};
    // price is the sole column selected. If the first row's price is NULL, the result is null as
    // well; no later row is tried.
    return m_found->value(0, 0);
}

QVariant CustomerPolicyPrice(const db::MemTable& goods, int priceLevel, qint64 customerId) {
    return CustomerPriceLookup(priceLevel, customerId).price(goods, goods.currentRow());
}

void ApplyCustomerPricePolicy(db::MemTable& rows, const db::MemTable& goods, int priceLevel,
                              qint64 customerId) {
    rows.setValue(QStringLiteral("price"), CustomerPolicyPrice(goods, priceLevel, customerId));
}
