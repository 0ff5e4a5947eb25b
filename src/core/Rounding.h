#pragma once

#include <QString>

// x rounded to the given decimal places, halves away from zero: x * 10^places +/- 0.500000001, truncated
// toward zero, divided by 10^places, in extended precision. Places -1 return x unchanged; places outside
// 0..6 count as 2.
double RoundToPlaces(int places, double x);

// The number text (NumberText) of x rounded to the decimals of point_qty, point_weight, point_marea,
// point_price and point_amt.
QString RoundQty(double x);
QString RoundWeight(double x);
QString RoundArea(double x);
QString RoundPrice(double x);
QString RoundAmount(double x);

// The number the text of RoundToPlaces(places, x) reads back as, without building the text:
// RoundedValue(point_amt, x) is RoundAmount(x) as a number. 0 for a value that is not finite.
double RoundedValue(int places, double x);

// The amount text the capital and digit routines work on: the amount rounded to 2 places and written
// "0.00" ("-12.50", "0.00"). Empty for an amount of 10^18 or more, or not finite: such an amount has no
// capital text and no digits.
QString AmountText(double amount);
// AmountText written as Latin-1 characters into a buffer of at least AmountTextCapacity; returns the length.
inline constexpr int AmountTextCapacity = 32;
int WriteAmountText(double amount, char* out);
