#pragma once

namespace db {
class MemTable;
}
struct NoteSettings;

// ComputeNoteRow under the settings on the current row of a note's row table in edit or insert state (the
// table's BeforePost):
// reads the entered columns (an empty cell as 0), writes newprice and then the computed columns, in the
// order of NoteRowAmountColumns, AmountDigitColumns and NoteRowCostColumns, then what the amount was computed
// from (NoteRowPricedQuantityColumn, empty where there is no priced quantity, and NoteRowAmountPlacesColumn).
// Throws DbError when the table lacks one of the columns.
void ComputeNoteRow(db::MemTable& rows, const NoteSettings& settings);
