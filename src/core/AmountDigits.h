#pragma once

#include <QLatin1StringView>
#include <QString>
#include <array>

// One character of the amount text (AmountText) by place: 0 分, 1 角, 2 元, 3..8 拾 to 佰万 (a minus sign
// lands in the place above the highest digit); place 9 gives every character left of place 8. Empty when
// the amount has no character there or for any other place.
QString AmountDigit(int place, double amount);

// The same on amtunit + the amount text, with single characters up to place 12 and place 13 giving every
// character left of place 12. Places 0..13 fill the digit columns f1 j1 y1 s1 b1 q1 w1 sw1 bw1 qw1 yy1 sy1
// by1 qy1.
QString AmountDigitWithUnit(int place, double amount);

// AmountDigitWithUnit of places 0..13 at once, in the order of AmountDigitColumns; the unit given, or
// amtunit.
std::array<QString, 14> AmountDigitsWithUnit(double amount, QStringView unit);
std::array<QString, 14> AmountDigitsWithUnit(double amount);
// The same as views into text, which the call fills with the unit + the amount text.
std::array<QStringView, 14> AmountDigitViewsWithUnit(double amount, QStringView unit, QString& text);

// The digit columns of notes and rows, by place 0 to 13 (分 to 仟亿 and above).
inline constexpr std::array<QLatin1StringView, 14> AmountDigitColumns = {
    QLatin1StringView("f1"),  QLatin1StringView("j1"),  QLatin1StringView("y1"),  QLatin1StringView("s1"),
    QLatin1StringView("b1"),  QLatin1StringView("q1"),  QLatin1StringView("w1"),  QLatin1StringView("sw1"),
    QLatin1StringView("bw1"), QLatin1StringView("qw1"), QLatin1StringView("yy1"), QLatin1StringView("sy1"),
    QLatin1StringView("by1"), QLatin1StringView("qy1")};
