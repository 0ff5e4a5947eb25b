#pragma once

#include <QString>
#include <QStringView>
#include <cmath>
#include <optional>
#include <string_view>

// The general number text of amounts and formulas: at most 15 significant digits, trailing zeros dropped,
// "." as decimal point, no thousands separator; exponent form ("9.9999998E15", "1E-6") for magnitudes
// below 0.00001 or from 10^15 up. Zero is "0", never "-0"; values that are not finite give "NAN", "INF" or
// "-INF".
QString NumberText(double value);

// NumberText written as Latin-1 characters into a buffer of at least NumberTextCapacity; returns the length.
inline constexpr int NumberTextCapacity = 40;
int WriteNumberText(double value, char* out);

// Reads a number text as the program's conversions do: an optional sign, digits with an optional ".",
// an optional exponent ("E" or "e", optional sign, digits), and nothing else, not even blanks. Values
// outside the range of double do not convert.
std::optional<double> NumberValue(QStringView text);
std::optional<double> NumberValue(std::string_view latin);

// ThroughNumberText for every value, out of line.
std::optional<double> ThroughLongNumberText(double value);

// NumberValue(NumberText(value)) without building the text: the value as far as its number text holds it.
// Values that are not finite do not convert. The common cases are in line. A value of at most 8 decimals and
// 15 digits, the double c nearest to D = m / 10^8, reads back as itself (0 for -0). So does a value v within
// 2.5e-16 * |v| of c, the noise of a product or sum of such values: |v - D| <= |v - c| + |c - D| stays below
// 3.7e-16 * |v|, less than half a unit of the 15th digit (more than 5e-16 * |v|), so D is v's 15-digit
// rounding.
inline std::optional<double> ThroughNumberText(double value) {
    const double magnitude = std::fabs(value);
    if (magnitude * 1e8 < 1e15 && (magnitude >= 1e-5 || value == 0)) {
        const double scaled = value * 1e8;
        const double c = double(static_cast<long long>(scaled + (scaled < 0 ? -0.5 : 0.5))) / 1e8;
        if (c == value) {
            return value + 0.0;
        }
        if (std::fabs(value - c) < 2.5e-16 * magnitude) {
            return c;
        }
    }
    return ThroughLongNumberText(value);
}
