#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The general number text of amounts and formulas: at most 15 significant digits, trailing zeros dropped,
// "." as decimal point, no thousands separator; exponent form ("9.9999998E15", "1E-6") for magnitudes
// below 0.00001 or from 10^15 up. Zero is "0", never "-0".
QString NumberText(double value);
QString NumberText(long double value);

// Reads a number text as the program's conversions do: an optional sign, digits with an optional ".",
// an optional exponent ("E" or "e", optional sign, digits). Nothing else, not even blanks, may stand in the
// text. Values outside the range of double do not convert.
std::optional<long double> ParseNumber(QStringView text);

// ParseNumber as a double.
std::optional<double> NumberValue(QStringView text);
