#pragma once

#include "note/NoteRow.h"

// Computes a posted note row from its entered columns and the calculation settings as they are now
// (calcflag, the formulas modalcalc, definecalc0..3, weightcalc, mareacalc1..2, the decimals and amtunit):
// discounted price, the three totals, weight and areas, the amount by the amount mode, tax, the digit
// columns, cost and profit. A formula that does not evaluate gives 0 (the size factor stays 1); nothing is
// shown and nothing throws.
NoteRowResult ComputeNoteRow(const NoteRowInput& row);

// ComputeNoteRow without the digit columns, which stay empty.
NoteRowResult ComputeNoteRowNumbers(const NoteRowInput& row);
