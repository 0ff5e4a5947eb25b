#include "core/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr int SignificantDigits = 15;
// Enough digits to hold every digit of a double from 10^-8 up, where its 16th digit can be an exact half.
constexpr int ExactDigits = 100;
constexpr int LowestFixedExponent = -5;
constexpr double SmallestFixed = 1e-5;
constexpr int FirstExponentOfLargeForm = 15;
using TextBuffer = std::array<char, NumberTextCapacity>;

// The significant digits of a finite, non-zero value without trailing zeros, and the decimal exponent of
// the first one.
struct Decimal {
    bool negative = false;
    char digits[SignificantDigits] = {};
    int count = 0;
    int exponent = 0;
};

// Splits to_chars' scientific form ("-1.25e+03") into sign, digits and exponent.
struct Scientific {
    bool negative = false;
    std::array<char, ExactDigits + 1> digits{};
    int count = 0;
    int exponent = 0;
};

Scientific readScientific(const char* p, const char* end) {
    Scientific s;
    if (*p == '-') {
        s.negative = true;
        ++p;
    }
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            s.digits[std::size_t(s.count++)] = *p;
        }
    }
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end, s.exponent);
    return s;
}

// The first 15 digits, rounded half away from zero on the digits after them.
Decimal roundedDecimal(const Scientific& s) {
    Decimal d;
    d.negative = s.negative;
    d.exponent = s.exponent;
    d.count = std::min(s.count, SignificantDigits);
    std::copy_n(s.digits.begin(), d.count, d.digits);
    if (s.count > SignificantDigits && s.digits[SignificantDigits] >= '5') {
        int i = d.count - 1;
        for (; i >= 0 && d.digits[i] == '9'; --i) {
            d.digits[i] = '0';
        }
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits[0] = '1';
            ++d.exponent;
        }
    }
    while (d.count > 1 && d.digits[d.count - 1] == '0') {
        --d.count;
    }
    return d;
}

// The 15-digit rounding of a normal value is that of its 17 correctly rounded digits, unless those end in
// "50": then the value may lie on either side of the half, and its exact digits decide (a double near 10^15
// ending in .5 is a true half, and goes away from zero). A subnormal value, whose few bits leave its 17th
// digit far from exact, is always rounded on its exact digits.
Decimal toDecimal(double value) {
    std::array<char, ExactDigits + 16> buffer{};
    if (std::fabs(value) >= std::numeric_limits<double>::min()) {
        const auto rounded = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                           std::chars_format::scientific, SignificantDigits + 1);
        const Scientific s = readScientific(buffer.data(), rounded.ptr);
        if (s.count == SignificantDigits + 2 &&
            !(s.digits[SignificantDigits] == '5' && s.digits[SignificantDigits + 1] == '0')) {
            return roundedDecimal(s);
        }
    }
    const auto exact = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                     std::chars_format::scientific, ExactDigits - 1);
    return roundedDecimal(readScientific(buffer.data(), exact.ptr));
}

char* put(char* out, const char* text, int count) {
    std::memcpy(out, text, std::size_t(count));
    return out + count;
}

char* putZeros(char* out, int count) {
    std::memset(out, '0', std::size_t(count));
    return out + count;
}

char* exponentForm(const Decimal& d, char* out) {
    *out++ = d.digits[0];
    if (d.count > 1) {
        *out++ = '.';
        out = put(out, d.digits + 1, d.count - 1);
    }
    *out++ = 'E';
    return std::to_chars(out, out + 8, d.exponent).ptr;
}

char* fixedForm(const Decimal& d, char* out) {
    const int integerDigits = d.exponent + 1;
    if (integerDigits <= 0) {
        out = put(out, "0.", 2);
        out = putZeros(out, -integerDigits);
        return put(out, d.digits, d.count);
    }
    if (d.count <= integerDigits) {
        out = put(out, d.digits, d.count);
        return putZeros(out, integerDigits - d.count);
    }
    out = put(out, d.digits, integerDigits);
    *out++ = '.';
    return put(out, d.digits + integerDigits, d.count - integerDigits);
}

constexpr int MaxShortPlaces = 8;
constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int64_t FifteenDigitLimit = 1'000'000'000'000'000;

// Whether the value is the double nearest to m / 10^places for an integer m of at most 15 digits and at
// most 8 places: then those digits are its 15-digit rounding, and its number text reads back as the
// value. One test at the most places that fit suffices: a value of fewer places passes it as well, with
// trailing zeros in m.
bool isShortDecimal(double value, std::int64_t& m, int& places) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e15) || (magnitude < SmallestFixed && value != 0)) {
        return false;
    }
    places = MaxShortPlaces;
    while (places > 0 && magnitude * PowersOfTen[places] >= double(FifteenDigitLimit)) {
        --places;
    }
    const double scaled = value * PowersOfTen[places];
    m = std::int64_t(scaled + (scaled < 0 ? -0.5 : 0.5));
    return double(m) / PowersOfTen[places] == value;
}

// The fixed form of m / 10^places.
char* writeShortDecimal(std::int64_t m, int places, char* out) {
    if (m < 0) {
        *out++ = '-';
        m = -m;
    }
    while (places > 0 && m % 10 == 0) {
        m /= 10;
        --places;
    }
    char digits[24];
    const int count = int(std::to_chars(digits, digits + sizeof digits, m).ptr - digits);
    if (places == 0) {
        return put(out, digits, count);
    }
    if (count <= places) {
        out = put(out, "0.", 2);
        out = putZeros(out, places - count);
        return put(out, digits, count);
    }
    out = put(out, digits, count - places);
    *out++ = '.';
    return put(out, digits + count - places, places);
}

} // namespace

// Longest text: sign, "0.0000" and 15 digits, or sign, 15 digits, "." and "E-324".
int WriteNumberText(double value, char* out) {
    if (std::isnan(value)) {
        return int(put(out, "NAN", 3) - out);
    }
    if (std::isinf(value)) {
        return value < 0 ? int(put(out, "-INF", 4) - out) : int(put(out, "INF", 3) - out);
    }
    std::int64_t m = 0;
    int places = 0;
    if (isShortDecimal(value, m, places)) {
        return int(writeShortDecimal(m, places, out) - out);
    }
    const Decimal d = toDecimal(value);
    char* p = out;
    if (d.negative) {
        *p++ = '-';
    }
    const bool exponent = d.exponent < LowestFixedExponent || d.exponent >= FirstExponentOfLargeForm;
    p = exponent ? exponentForm(d, p) : fixedForm(d, p);
    return int(p - out);
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSign(char c) {
    return c == '+' || c == '-';
}

std::size_t digitRun(const char* text, std::size_t size, std::size_t pos) {
    std::size_t end = pos;
    while (end < size && isDigit(text[end])) {
        ++end;
    }
    return end - pos;
}

// Whether the text has the form [sign] digits [. digits] [E [sign] digits] with at least one mantissa digit.
bool hasNumberForm(const char* text, std::size_t size) {
    std::size_t pos = size > 0 && isSign(text[0]) ? 1 : 0;
    std::size_t mantissaDigits = digitRun(text, size, pos);
    pos += mantissaDigits;
    if (pos < size && text[pos] == '.') {
        const std::size_t fraction = digitRun(text, size, pos + 1);
        mantissaDigits += fraction;
        pos += 1 + fraction;
    }
    if (mantissaDigits == 0) {
        return false;
    }
    if (pos < size && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        if (pos < size && isSign(text[pos])) {
            ++pos;
        }
        const std::size_t exponentDigits = digitRun(text, size, pos);
        if (exponentDigits == 0) {
            return false;
        }
        pos += exponentDigits;
    }
    return pos == size;
}

// Up to 15 digits with a point and no exponent: one correctly rounded division of two exact doubles.
std::optional<double> parseShort(const char* text, std::size_t size) {
    std::size_t pos = isSign(text[0]) ? 1 : 0;
    std::int64_t m = 0;
    int digits = 0;
    int places = -1;
    for (; pos < size; ++pos) {
        if (text[pos] == '.') {
            places = 0;
        } else if (isDigit(text[pos]) && digits < SignificantDigits) {
            m = m * 10 + (text[pos] - '0');
            digits += m > 0 ? 1 : 0;
            places += places >= 0 ? 1 : 0;
        } else {
            return std::nullopt;
        }
    }
    if (places > 22) {
        return std::nullopt;
    }
    const double value = double(m) / PowersOfTen[std::max(places, 0)];
    return text[0] == '-' ? -value : value;
}

std::optional<double> parse(const char* text, std::size_t size) {
    if (!hasNumberForm(text, size)) {
        return std::nullopt;
    }
    if (const std::optional<double> value = parseShort(text, size)) {
        return value;
    }
    const char* begin = text[0] == '+' ? text + 1 : text;
    double value = 0;
    const auto result = std::from_chars(begin, text + size, value);
    if (result.ec != std::errc() || result.ptr != text + size) {
        return std::nullopt;
    }
    return value;
}

} // namespace

QString NumberText(double value) {
    TextBuffer buffer;
    return QString::fromLatin1(buffer.data(), WriteNumberText(value, buffer.data()));
}

std::optional<double> NumberValue(QStringView text) {
    constexpr qsizetype ShortText = 64;
    std::array<char, ShortText> local;
    QByteArray longText;
    char* chars = local.data();
    if (text.size() > ShortText) {
        longText.resize(text.size());
        chars = longText.data();
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7F) {
            return std::nullopt;
        }
        chars[i] = char(c);
    }
    return parse(chars, std::size_t(text.size()));
}

std::optional<double> NumberValue(std::string_view text) {
    return parse(text.data(), text.size());
}

std::optional<double> ThroughLongNumberText(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    std::int64_t m = 0;
    int places = 0;
    if (isShortDecimal(value, m, places)) {
        return value == 0 ? 0.0 : value;
    }
    TextBuffer buffer;
    return parse(buffer.data(), std::size_t(WriteNumberText(value, buffer.data())));
}
