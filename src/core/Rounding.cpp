#include "core/Rounding.h"

#include "core/AppGlobals.h"
#include "core/NumberText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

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

// Truncation toward zero in extended precision, exact for every magnitude (so large amounts cannot
// overflow), without switching the FPU's rounding mode: adding and taking away 2^63 rounds to an integer.
long double truncated(long double x) {
    constexpr long double TwoTo63 = 9223372036854775808.0L;
    const long double magnitude = std::fabs(x);
    if (!(magnitude < TwoTo63)) {
        return x;
    }
    long double whole = (magnitude + TwoTo63) - TwoTo63;
    if (whole > magnitude) {
        whole -= 1;
    }
    return x < 0 ? -whole : whole;
}

QString roundedText(int places, double x) {
    return NumberText(RoundToPlaces(places, x));
}

int placesOf(int places) {
    return places < 0 || places > MaxPlaces ? DefaultPlaces : places;
}

// x * power (10^places, places 0..MaxPlaces) rounded to a whole number as RoundToPlaces does.
long double roundedWhole(double x, long double power) {
    const long double shifted = x > 0 ? x * power + HalfAndABit : x * power - HalfAndABit;
    return truncated(shifted);
}

constexpr double ExactPowersOfTen[MaxPlaces + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
constexpr long double FifteenDigits = 1e15L;

} // namespace

double RoundToPlaces(int places, double x) {
    if (places == -1) {
        return x;
    }
    places = placesOf(places);
    const long double power = powerOfTen(places);
    const long double whole = roundedWhole(x, power);
    if (whole == 0) {
        return 0.0;
    }
    return static_cast<double>(whole / power);
}

namespace {

// The whole number RoundToPlaces rounds x * 10^places to, taken in doubles where that is certain to give it:
// the product is split exactly into two doubles (a fused multiply-add), and the sum's fraction is far from a
// whole number by much more than the error of the extended precision. Nullopt where it is not certain.
std::optional<double> wholeInDoubles(int places, double x) {
    const double power = ExactPowersOfTen[places];
    const double magnitude = std::fabs(x);
    const double high = magnitude * power;
    if (!(high < 1e15)) {
        return std::nullopt;
    }
    const double low = std::fma(magnitude, power, -high); // magnitude * power == high + low
    // high + HalfAndABit exactly as sum + sumLow.
    const double sum = high + HalfAndABit;
    const double sumLow = (high - (sum - (sum - high))) + (HalfAndABit - (sum - high));
    const double whole = std::trunc(sum);
    const double fraction = (sum - whole) + (sumLow + low);
    const double margin = 1e-6 + high * 1e-17;
    if (!(fraction > margin && fraction < 1 - margin) || !(whole < 1e15)) {
        return std::nullopt;
    }
    return x < 0 ? -whole : whole;
}

} // namespace

// A rounded value of at most 15 digits has them all in its number text, which reads back as the double
// nearest to them: the whole number (exact in a double) divided by the power of ten in one correctly rounded
// division. Other values take the way through the text.
double RoundedValue(int places, double x) {
    if (places != -1) {
        places = placesOf(places);
        std::optional<double> whole = wholeInDoubles(places, x);
        if (!whole) {
            const long double extended = roundedWhole(x, powerOfTen(places));
            if (std::fabs(extended) < FifteenDigits) {
                whole = double(extended);
            }
        }
        if (whole) {
            return *whole == 0 ? 0.0 : *whole / ExactPowersOfTen[places];
        }
    }
    return ThroughNumberText(RoundToPlaces(places, x)).value_or(0.0);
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

int WriteAmountText(double amount, char* out) {
    const double rounded = RoundToPlaces(2, amount);
    if (!std::isfinite(rounded) || std::fabs(rounded) >= AmountTextLimit) {
        return 0;
    }
    const double value = rounded == 0 ? 0.0 : rounded;
    // Below 2^46 a value rounded to cents is never a tie of the third decimal, so any correctly rounding
    // writer gives the same text (to_chars keeps to "." whatever the locale); above, Qt's writes it.
    if (std::fabs(value) < 1e13) {
        return int(std::to_chars(out, out + AmountTextCapacity, value, std::chars_format::fixed, 2).ptr -
                   out);
    }
    const QByteArray text = QString::number(value, 'f', 2).toLatin1();
    std::memcpy(out, text.constData(), size_t(text.size()));
    return int(text.size());
}

QString AmountText(double amount) {
    char text[AmountTextCapacity];
    return QString::fromLatin1(text, WriteAmountText(amount, text));
}
