#pragma once

#include "note/NoteRow.h"

struct NoteSettings;

// Computes a posted note row from its entered columns under the note's settings (calcflag, the formulas
// modalcalc, definecalc0..3, weightcalc, mareacalc1..2, the decimals and amtunit): discounted price, the
// three totals, weight and areas, the amount by the amount mode, tax, the digit columns, cost and profit. A
// formula that does not evaluate gives 0 (the size factor stays 1); nothing is shown and nothing throws.
// Reads nothing process-wide: any thread may compute rows.
NoteRowResult ComputeNoteRow(const NoteRowInput& row, const NoteSettings& settings);

// ComputeNoteRow without the digit columns, which stay empty.
NoteRowResult ComputeNoteRowNumbers(const NoteRowInput& row, const NoteSettings& settings);
