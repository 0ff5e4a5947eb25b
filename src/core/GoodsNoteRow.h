#pragma once

#include "core/CustomerPricePolicy.h"

namespace db {
class MemTable;
}

// Puts a product on the current row of a note's rows table (ss_saledetail columns, in edit or insert state):
// goodsid, tablecode, name, goodsmodal, the code-list names, qty 1, the price of the customer's policy
// (ApplyCustomerPricePolicy), barcode, barcodecnt 1, pdays, costprice, d_weight (the goods weight), disc
// (the customer's discount), taxrate (the setting), suserdef1..6, fuserdef1..15, width and height, in that
// order. An empty goods value empties its column; the row's remark, batch number, dates and order number
// keep their values. Goods columns the goods table lacks leave their row columns alone. Throws DbError when
// the rows table is not in edit or insert state.
void PutGoodsOnNoteRow(db::MemTable& rows, const db::MemTable& goods, const CustomerPricing& pricing,
                       qint64 customerId);
