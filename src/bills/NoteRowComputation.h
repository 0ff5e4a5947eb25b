#pragma once

#include "bills/NoteRow.h"

namespace db {
class MemTable;
}

// Computes a posted note row from its entered columns and the calculation settings as they are now
// (calcflag, the formulas modalcalc, definecalc0..3, weightcalc, mareacalc1..2, the decimals and amtunit):
// discounted price, the three totals, weight and areas, the amount by the amount mode, tax, the digit
// columns, cost and profit. A formula that does not evaluate gives 0 (the size factor stays 1); nothing is
// shown and nothing throws.
NoteRowResult ComputeNoteRow(const NoteRowInput& row);

// The same on the current row of a note's row table in edit or insert state (the table's BeforePost):
// reads the entered columns (an empty cell as 0), writes newprice and then the computed columns, in the
// order of NoteRowAmountColumns, AmountDigitColumns and NoteRowCostColumns. Throws DbError when the table
// lacks one of the columns.
void ComputeNoteRow(db::MemTable& rows);
