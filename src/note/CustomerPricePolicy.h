#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace db {
class MemTable;
}
class FirstRowsLookup;

// The pricing of the customer on one open note: discount factor (aa_company.disc, 1 = no discount) and
// price policy (aa_company.useprice). Each note editor holds its own, so a customer picked in one window
// never changes the prices of another.
struct CustomerPricing {
    double discount = 1.0;
    int priceLevel = 0;
};

// The price policies in the order of their values 0 to 8: "单价1" .. "单价6", "最新历史价", "客户产品价格",
// "客户最新历史价".
QStringList PricePolicyNames();

// The unit price a product gets on a note of the customer under the price policy: 0 to 5 the goods row's
// price .. price6; 6 the price of the newest note row (highest saledetailid) with the product's code on any
// note, voided ones included; 7 the customer's price of the product in aa_goodsprice (of several the lowest
// goodspriceid); 8 as 6 on this customer's notes only; any other policy 0. A look-up that finds nothing
// (or fails, logged "A_10000") gives a null value: the row's price stays empty. The goods row is the
// current row of any table with the goods columns.
QVariant CustomerPolicyPrice(const db::MemTable& goods, int priceLevel, qint64 customerId);

// What a look-up that fails does: leave the price empty, as one that finds nothing, or throw DbError.
enum class FailedLookup { EmptyPrice, Throw };

// CustomerPolicyPrice of one policy and customer for many goods: a look-up policy builds and prepares its
// statement once, at the first price, and keeps it (and its connection) until the object ends. One thread.
class CustomerPriceLookup {
public:
    CustomerPriceLookup(int priceLevel, qint64 customerId, FailedLookup failed = FailedLookup::EmptyPrice);
    ~CustomerPriceLookup();
    CustomerPriceLookup(const CustomerPriceLookup&) = delete;
    CustomerPriceLookup& operator=(const CustomerPriceLookup&) = delete;

    // The price of the goods in the row (-1: no row, whose values are all null) of the goods table.
    QVariant price(const db::MemTable& goods, int row);

private:
    QVariant lookedUp(const QVariantList& values);

    int m_priceLevel;
    qint64 m_customerId;
    FailedLookup m_failed;
    std::unique_ptr<FirstRowsLookup> m_lookup;
    std::unique_ptr<db::MemTable> m_found;
};

// Sets the price column of the rows table's current row (in edit or insert state) to CustomerPolicyPrice.
void ApplyCustomerPricePolicy(db::MemTable& rows, const db::MemTable& goods, int priceLevel,
                              qint64 customerId);
