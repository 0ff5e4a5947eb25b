#include "core/Rounding.h"

#include "core/AppGlobals.h"
#include "core/NumberText.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// The double nearest to 0.500000001; the extra 10^-9 lifts values just below a half that base 2 cannot
// hold exactly (1.005 rounds to 1.01).
const double HalfAndABit = std::bit_cast<double>(std::uint64_t{0x3FE000000089705F});

constexpr int DefaultPlaces = 2;
constexpr int MaxPlaces = 6;
constexpr double AmountTextLimit = 1e18;

long double powerOfTen(int places) {
    long double power = 1;
    for (int i = 0; i < places; ++i) {
        power *= 10;
    }
    return power;
}

QString roundedText(int places, double x) {
    return NumberText(RoundToPlaces(places, x));
}

} // namespace

double RoundToPlaces(int places, double x) {
    if (places == -1) {
        return x;
    }
    if (places < 0 || places > MaxPlaces) {
        places = DefaultPlaces;
    }
    const long double power = powerOfTen(places);
    const long double shifted = x > 0 ? x * power + HalfAndABit : x * power - HalfAndABit;
    // Truncation in extended precision: exact for every magnitude, so large amounts cannot overflow.
    const long double whole = std::trunc(shifted);
    if (whole == 0) {
        return 0.0;
    }
    return static_cast<double>(whole / power);
}

QString RoundQty(double x) {
    return roundedText(point_qty, x);
}

QString RoundWeight(double x) {
    return roundedText(point_weight, x);
}

QString RoundArea(double x) {
    return roundedText(point_marea, x);
}

QString RoundPrice(double x) {
    return roundedText(point_price, x);
}

QString RoundAmount(double x) {
    return roundedText(point_amt, x);
}

QString AmountText(double amount) {
    const double rounded = RoundToPlaces(2, amount);
    if (!std::isfinite(rounded) || std::fabs(rounded) >= AmountTextLimit) {
        return {};
    }
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 2);
}
