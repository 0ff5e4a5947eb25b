#pragma once

#include <QString>

// The longest formula a setting takes, far beyond any a shop writes: the settings window refuses a longer
// one, and the row computation takes a longer one as a formula that does not evaluate.
inline constexpr qsizetype MaxFormulaLength = 1000;

// The settings a delivery note is computed and checked under, as one value named after their xt_accountset
// keys. A note takes a copy when it is prepared or loaded and keeps it until it is told of new settings, so
// its rows are computed alike on whichever thread holds it. CurrentNoteSettings (SystemSettings.h) fills one
// from the settings loaded.
struct NoteSettings {
    // Amount mode of the row computation: 0 quantity x price, 1 total weight x price, 2 quantity x size
    // value x price, 3 the formula definecalc0.
    int calcflag = 0;
    QString modalcalc; // the size value of a goods size text
    QString definecalc0;
    QString definecalc1;
    QString definecalc2;
    QString definecalc3;
    QString weightcalc;
    QString mareacalc1;
    QString mareacalc2;
    // Decimals of quantities, weights, areas, prices and amounts.
    int point_qty = 2;
    int point_weight = 2;
    int point_marea = 2;
    int point_price = 2;
    int point_amt = 2;
    QString amtunit;          // written before the amount text of the digit columns
    double taxrate = 0;       // of a new row
    bool amtminus = false;    // a note may total below 0
    bool lower2upper = false; // an imported customer name is taken in capitals

    friend bool operator==(const NoteSettings&, const NoteSettings&) = default;
};
