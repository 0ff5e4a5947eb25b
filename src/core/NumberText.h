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

// NumberValue(NumberText(value)) without building the text: the value as far as its number text holds it.
// Values that are not finite do not convert.
std::optional<double> ThroughLongNumberText(double value);

// ThroughNumberText, with the common case in line: a value of at most 8 decimals and 15 digits, the double
// nearest to m / 10^8, reads back as itself (0 for -0).
inline std::optional<double> ThroughNumberText(double value) {
    const double magnitude = std::fabs(value);
    if (magnitude * 1e8 < 1e15 && (magnitude >= 1e-5 || value == 0)) {
        const double scaled = value * 1e8;
        const double m = double(static_cast<long long>(scaled + (scaled < 0 ? -0.5 : 0.5)));
        if (m / 1e8 == value) {
            return value + 0.0;
        }
    }
    return ThroughLongNumberText(value);
}
