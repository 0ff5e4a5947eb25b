#pragma once

namespace db {
class MemTable;
}
struct NoteSettings;

// The print rows' field that shows what each row's amount is computed from.
inline constexpr char PricedQuantityField[] = "计价数量";

// The print rows' PricedQuantityField holds the quantity kept with each row when its amount was computed.
// Where a row holds none (a row stored before that was kept), writes into it the quantity its discounted
// price was multiplied by for its amount (PricedQuantity under the settings), or null where that cannot be
// told. Rows without the field are left alone.
void FillPricedQuantities(db::MemTable& rows, const NoteSettings& settings);
