#pragma once

namespace db {
class MemTable;
}
struct NoteSettings;

// The print rows' field that shows what each row's amount is computed from.
inline constexpr char PricedQuantityField[] = "计价数量";

// Writes into the print rows' PricedQuantityField the quantity each row's discounted price was multiplied
// by for its amount (PricedQuantity under the settings), or null where that cannot be told. Rows without
// the field are left alone.
void FillPricedQuantities(db::MemTable& rows, const NoteSettings& settings);
