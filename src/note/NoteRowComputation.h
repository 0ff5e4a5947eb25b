#pragma once

#include "note/NoteRow.h"

#include <optional>

struct NoteSettings;

// Computes a posted note row from its entered columns under the note's settings (calcflag, the formulas
// modalcalc, definecalc0..3, weightcalc, mareacalc1..2, the decimals and amtunit): discounted price, the
// three totals, weight and areas, the amount by the amount mode, tax, the digit columns, cost and profit
// (tax, amount and profit rounded to the amount's decimals, so that the rows add up to the note's total). A
// formula that does not evaluate gives 0 (the size factor stays 1); nothing is shown and nothing throws.
// Reads nothing process-wide: any thread may compute rows.
NoteRowResult ComputeNoteRow(const NoteRowInput& row, const NoteSettings& settings);

// ComputeNoteRow without the digit columns, which stay empty.
NoteRowResult ComputeNoteRowNumbers(const NoteRowInput& row, const NoteSettings& settings);

// The stored columns of a row that show what its amount was computed from.
struct StoredRowAmounts {
    double newprice = 0;
    double amt = 0;
    double taxamt = 0;
    double t_weight = 0;
    double t_marea = 0;
    double d_t_fuserdef1 = 0;
    double d_t_fuserdef2 = 0;
};

// The quantity the row's discounted price was multiplied by for its stored amount before tax (amt less
// taxamt): the one the amount mode of the settings gives (the
// quantity, the total weight, the quantity by the size factor, or the amount formula's value at a price of
// 1), else the first of the quantity, the total weight, the total area and the first two totals that gives
// that amount, rounded to the amount's places of the settings or to any places the stored amount may have
// been rounded to under earlier settings; nothing when none does (a formula that is no quantity times the
// price).
std::optional<double> PricedQuantity(const NoteRowInput& row, const StoredRowAmounts& stored,
                                     const NoteSettings& settings);
