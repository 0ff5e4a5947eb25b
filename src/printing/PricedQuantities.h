#pragma once

namespace db {
class MemTable;
}
struct NoteSettings;

// The print rows' field that shows what each row's amount is computed from.
inline constexpr char PricedQuantityField[] = "计价数量";

// Writes into the print rows' PricedQuantityField, where a row holds none (the quantity its amount was
// computed from is kept with it since that is stored; rows stored before have none), the quantity its
// discounted price was multiplied by for its amount (PricedQuantity under the settings), or null where that
// cannot be told. Rows without the field are left alone.
void FillPricedQuantities(db::MemTable& rows, const NoteSettings& settings);
