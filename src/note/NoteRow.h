#pragma once

#include <QString>
#include <array>
#include <optional>

// The entered columns of a delivery-note row (ss_saledetail) that its computation reads; an empty cell
// reads as 0, goodsmodal as the text stored.
struct NoteRowInput {
    double price = 0;
    double qty = 0;
    double d_weight = 0;
    double width = 0;
    double height = 0;
    double disc = 0;
    double taxrate = 0;
    double costprice = 0;
    std::array<double, 15> fuserdef{}; // fuserdef1 .. fuserdef15
    QString goodsmodal;
};

// The computed columns of a row, each written on every post.
struct NoteRowResult {
    double newprice = 0;
    double d_t_fuserdef1 = 0;
    double d_t_fuserdef2 = 0;
    double d_t_fuserdef3 = 0;
    double t_weight = 0;
    double d_marea = 0;
    double t_marea = 0;
    double taxamt = 0;
    double amt = 0;
    std::array<QString, 14> digits; // f1 .. qy1 (AmountDigitColumns)
    double costamt = 0;
    double profit = 0;
    // What the amount was computed from: the quantity the discounted price was multiplied by (nothing where
    // the amount formula is no quantity times the price) and the places the amount was rounded to.
    std::optional<double> pricedqty;
    int amtplaces = 0;
};

// Column names of the row table, in the order a post writes them (the digit columns, AmountDigitColumns,
// go between NoteRowAmountColumns and NoteRowCostColumns).
struct NoteRowNumberColumn {
    const char* name;
    double NoteRowResult::*member;
};

inline constexpr std::array<NoteRowNumberColumn, 9> NoteRowAmountColumns = {{
    {"newprice", &NoteRowResult::newprice},
    {"d_t_fuserdef1", &NoteRowResult::d_t_fuserdef1},
    {"d_t_fuserdef2", &NoteRowResult::d_t_fuserdef2},
    {"d_t_fuserdef3", &NoteRowResult::d_t_fuserdef3},
    {"t_weight", &NoteRowResult::t_weight},
    {"d_marea", &NoteRowResult::d_marea},
    {"t_marea", &NoteRowResult::t_marea},
    {"taxamt", &NoteRowResult::taxamt},
    {"amt", &NoteRowResult::amt},
}};

inline constexpr std::array<NoteRowNumberColumn, 2> NoteRowCostColumns = {{
    {"costamt", &NoteRowResult::costamt},
    {"profit", &NoteRowResult::profit},
}};

// The columns of what the amount was computed from, written after NoteRowCostColumns.
inline constexpr char NoteRowPricedQuantityColumn[] = "pricedqty";
inline constexpr char NoteRowAmountPlacesColumn[] = "amtplaces";

struct NoteRowInputColumn {
    const char* name;
    double NoteRowInput::*member;
};

// The numeric input columns besides fuserdef1 .. fuserdef15.
inline constexpr std::array<NoteRowInputColumn, 8> NoteRowInputColumns = {{
    {"price", &NoteRowInput::price},
    {"qty", &NoteRowInput::qty},
    {"d_weight", &NoteRowInput::d_weight},
    {"width", &NoteRowInput::width},
    {"height", &NoteRowInput::height},
    {"disc", &NoteRowInput::disc},
    {"taxrate", &NoteRowInput::taxrate},
    {"costprice", &NoteRowInput::costprice},
}};
