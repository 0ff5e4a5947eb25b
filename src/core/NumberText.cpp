#include "core/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr int SignificantDigits = 15;
constexpr int LowestFixedExponent = -5;
constexpr int FirstExponentOfLargeForm = 15;

QString nonFiniteText(long double value) {
    if (std::isnan(value)) {
        return QStringLiteral("NAN");
    }
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Digits of the mantissa without trailing zeros and the decimal exponent of the first digit.
struct Decimal {
    bool negative = false;
    QString digits;
    int exponent = 0;
};

template <typename Float> Decimal toDecimal(Float value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific, SignificantDigits - 1);
    const QLatin1StringView text(buffer.data(), result.ptr);
    Decimal decimal;
    qsizetype pos = 0;
    if (text.at(0) == QLatin1Char('-')) {
        decimal.negative = true;
        pos = 1;
    }
    const qsizetype exponentMark = text.indexOf(QLatin1Char('e'));
    for (qsizetype i = pos; i < exponentMark; ++i) {
        if (text.at(i) != QLatin1Char('.')) {
            decimal.digits.append(text.at(i));
        }
    }
    while (decimal.digits.size() > 1 && decimal.digits.endsWith(QLatin1Char('0'))) {
        decimal.digits.chop(1);
    }
    decimal.exponent = text.sliced(exponentMark + 1).toInt();
    return decimal;
}

QString exponentForm(const Decimal& d) {
    QString text = d.digits.left(1);
    if (d.digits.size() > 1) {
        text += QLatin1Char('.') + d.digits.sliced(1);
    }
    return text + QLatin1Char('E') + QString::number(d.exponent);
}

QString fixedForm(const Decimal& d) {
    const int integerDigits = d.exponent + 1;
    if (integerDigits <= 0) {
        return QStringLiteral("0.") + QString(-integerDigits, QLatin1Char('0')) + d.digits;
    }
    if (d.digits.size() <= integerDigits) {
        return d.digits + QString(integerDigits - d.digits.size(), QLatin1Char('0'));
    }
    return d.digits.left(integerDigits) + QLatin1Char('.') + d.digits.sliced(integerDigits);
}

template <typename Float> QString numberText(Float value) {
    if (!std::isfinite(value)) {
        return nonFiniteText(value);
    }
    if (value == 0) {
        return QStringLiteral("0");
    }
    const Decimal d = toDecimal(value);
    const bool exponent = d.exponent < LowestFixedExponent || d.exponent >= FirstExponentOfLargeForm;
    const QString text = exponent ? exponentForm(d) : fixedForm(d);
    return d.negative ? QLatin1Char('-') + text : text;
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Length of the run of digits from pos.
qsizetype digitRun(QStringView text, qsizetype pos) {
    qsizetype end = pos;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end - pos;
}

bool isSign(QChar c) {
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}

// Whether the text has the form [sign] digits [. digits] [E [sign] digits] with at least one mantissa digit.
bool hasNumberForm(QStringView text) {
    qsizetype pos = 0;
    if (pos < text.size() && isSign(text[pos])) {
        ++pos;
    }
    qsizetype mantissaDigits = digitRun(text, pos);
    pos += mantissaDigits;
    if (pos < text.size() && text[pos] == QLatin1Char('.')) {
        const qsizetype fraction = digitRun(text, pos + 1);
        mantissaDigits += fraction;
        pos += 1 + fraction;
    }
    if (mantissaDigits == 0) {
        return false;
    }
    if (pos < text.size() && (text[pos] == QLatin1Char('E') || text[pos] == QLatin1Char('e'))) {
        ++pos;
        if (pos < text.size() && isSign(text[pos])) {
            ++pos;
        }
        const qsizetype exponentDigits = digitRun(text, pos);
        if (exponentDigits == 0) {
            return false;
        }
        pos += exponentDigits;
    }
    return pos == text.size();
}

} // namespace

QString NumberText(double value) {
    return numberText(value);
}

QString NumberText(long double value) {
    return numberText(value);
}

std::optional<long double> ParseNumber(QStringView text) {
    if (!hasNumberForm(text)) {
        return std::nullopt;
    }
    QByteArray latin = text.toLatin1();
    const char* begin = latin.constData();
    if (*begin == '+') {
        ++begin;
    }
    long double value = 0;
    const auto result = std::from_chars(begin, latin.constData() + latin.size(), value);
    const bool inRange = result.ec == std::errc() && std::isfinite(value) &&
                         std::fabs(value) <= std::numeric_limits<double>::max();
    if (!inRange) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> NumberValue(QStringView text) {
    const auto value = ParseNumber(text);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<double>(*value);
}
