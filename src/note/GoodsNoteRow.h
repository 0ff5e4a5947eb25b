#pragma once

#include "note/CustomerPricePolicy.h"

#include <vector>

namespace db {
class MemTable;
}

// Puts a product on the current row of a note's rows table (ss_saledetail columns, in edit or insert state):
// goodsid, tablecode, name, goodsmodal, the code-list names, qty 1, the price of the customer's policy
// (ApplyCustomerPricePolicy), barcode, barcodecnt 1, pdays, costprice, d_weight (the goods weight), disc
// (the customer's discount), taxrate (the note's tax rate), suserdef1..6, fuserdef1..15, width and height, in
// that order. An empty goods value empties its column; the row's remark, batch number, dates and order number
// keep their values. Goods columns the goods table lacks leave their row columns alone. Throws DbError when
// the rows table is not in edit or insert state.
void PutGoodsOnNoteRow(db::MemTable& rows, const db::MemTable& goods, const CustomerPricing& pricing,
                       double taxRate, qint64 customerId);

// PutGoodsOnNoteRow for many goods of one goods table onto one rows table: the columns of both are found
// once, and the price look-up is prepared once (CustomerPriceLookup, which failed tells what a failed look-up
// does). Both tables must keep their fields for the writer's life. One thread.
class GoodsNoteRowWriter {
public:
    GoodsNoteRowWriter(db::MemTable& rows, const db::MemTable& goods, const CustomerPricing& pricing,
                       double taxRate, qint64 customerId, FailedLookup failed = FailedLookup::EmptyPrice);
    // PutGoodsOnNoteRow of the goods in the row (-1: no row, whose values are all null) of the goods table.
    void put(int goodsRow);

private:
    // Sets a column of the rows table, by its position; a column it lacks throws as MemTable::setValue does.
    void set(std::size_t step, const QVariant& value);

    db::MemTable& m_rows;
    const db::MemTable& m_goods;
    CustomerPricing m_pricing;
    double m_taxRate;
    CustomerPriceLookup m_prices;
    std::vector<int> m_rowFields;   // per step
    std::vector<int> m_goodsFields; // per step: -1 for a value of its own or a column the goods lack
};
