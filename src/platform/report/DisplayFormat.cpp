#include "platform/report/DisplayFormat.h"

#include "platform/report/Value.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

const QString Placeholders = QStringLiteral("0#.,");

// The parts of one section of a number pattern.
struct NumberPattern {
    QString prefix, suffix;
    int minIntDigits = 0;
    int minFracDigits = 0;
    int maxFracDigits = 0;
    bool thousands = false;
};

NumberPattern parseSection(const QString& section) {
    NumberPattern p;
    int first = 0;
    while (first < section.size() && !Placeholders.contains(section[first]))
        ++first;
    int last = section.size() - 1;
    while (last >= first && !Placeholders.contains(section[last]))
        --last;
    p.prefix = section.left(first);
    p.suffix = section.mid(last + 1);
    const QString core = section.mid(first, last - first + 1);
    const int point = core.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? core : core.left(point);
    const QString fracPart = point < 0 ? QString() : core.mid(point + 1);
    p.minIntDigits = intPart.count(QLatin1Char('0'));
    p.thousands = intPart.contains(QLatin1Char(','));
    p.minFracDigits = fracPart.count(QLatin1Char('0'));
    p.maxFracDigits = p.minFracDigits + fracPart.count(QLatin1Char('#'));
    return p;
}

// The digits of |value| rounded half away from zero to `places` decimals, without the point: at least
// places + 1 of them.
using Digits = QVarLengthArray<char, 48>;

void roundedDigits(double value, int places, Digits& digits) {
    digits.clear();
    const double scaled = std::fabs(value) * std::pow(10.0, places);
    if (scaled >= 9e17 || places > 17) {
        const QByteArray text = QByteArray::number(std::fabs(value), 'f', places);
        for (const char c : text)
            if (c != '.')
                digits.append(c);
        return;
    }
    char reversed[24];
    int count = 0;
    for (auto n = static_cast<qint64>(scaled + 0.500000001); n > 0 || count <= places; n /= 10)
        reversed[count++] = char('0' + n % 10);
    while (count > 0)
        digits.append(reversed[--count]);
}

// The section's text of digits rounded to its most decimals.
QString formatDigits(const Digits& d, const NumberPattern& p) {
    const int intEnd = int(d.size()) - p.maxFracDigits;
    int fracLength = p.maxFracDigits;
    while (fracLength > p.minFracDigits && d[intEnd + fracLength - 1] == '0')
        --fracLength;
    int intStart = 0;
    while (intEnd - intStart > p.minIntDigits && d[intStart] == '0')
        ++intStart;
    const int pad = std::max(0, p.minIntDigits - (intEnd - intStart));
    const int intLength = pad + intEnd - intStart;
    QString out;
    out.reserve(p.prefix.size() + intLength + intLength / 3 + fracLength + 1 + p.suffix.size());
    out += p.prefix;
    for (int i = 0; i < intLength; ++i) {
        if (p.thousands && i > 0 && (intLength - i) % 3 == 0)
            out += QLatin1Char(',');
        out += QLatin1Char(i < pad ? '0' : d[intStart + i - pad]);
    }
    if (fracLength > 0) {
        out += QLatin1Char('.');
        out += QLatin1StringView(d.data() + intEnd, fracLength);
    }
    out += p.suffix;
    return out;
}

QString formatSection(double value, const NumberPattern& p) {
    Digits d;
    roundedDigits(value, p.maxFracDigits, d);
    return formatDigits(d, p);
}

// The sections of a pattern: positive, negative and zero, an empty or missing one standing for the first.
struct ParsedPattern {
    NumberPattern positive, negative, zero;
    bool ownNegative = false;
};

ParsedPattern parsePattern(const QString& pattern) {
    const QStringList sections = pattern.split(QLatin1Char(';'));
    ParsedPattern p;
    p.positive = parseSection(sections[0]);
    const auto section = [&](int i) {
        return i < sections.size() && !sections[i].isEmpty() ? parseSection(sections[i]) : p.positive;
    };
    p.negative = section(1);
    p.zero = section(2);
    p.ownNegative = sections.size() > 1 && !sections[1].isEmpty();
    return p;
}

// Each pattern is parsed once per thread; a report uses a handful.
const ParsedPattern& parsedPattern(const QString& pattern) {
    constexpr qsizetype MaxKept = 256;
    thread_local QHash<QString, ParsedPattern> parsed;
    auto it = parsed.constFind(pattern);
    if (it != parsed.constEnd())
        return *it;
    if (parsed.size() >= MaxKept)
        parsed.clear();
    return *parsed.insert(pattern, parsePattern(pattern));
}

} // namespace

QString formatNumber(double value, const QString& pattern) {
    const ParsedPattern& p = parsedPattern(pattern);
    Digits d;
    roundedDigits(value, p.positive.maxFracDigits, d);
    if (std::all_of(d.begin(), d.end(), [](char c) { return c == '0'; }))
        return formatSection(0, p.zero);
    if (value < 0 && p.ownNegative)
        return formatSection(value, p.negative);
    const QString text = formatDigits(d, p.positive);
    return value < 0 ? QLatin1Char('-') + text : text;
}

PatternLiterals patternLiterals(const QString& pattern) {
    const NumberPattern p = parseSection(pattern.section(QLatin1Char(';'), 0, 0));
    return {p.prefix, p.suffix};
}

QString DisplayFormat::apply(const QVariant& v) const {
    if (kind == Kind::Number && !v.isNull()) {
        bool ok = false;
        const double n = value::toNumber(v, &ok);
        if (ok && (value::isNumber(v) || !value::toText(v).trimmed().isEmpty()))
            return formatNumber(n, pattern);
    }
    if (kind == Kind::Date) {
        const QDateTime dt = value::toDateTime(v);
        if (dt.isValid())
            return dt.toString(pattern);
    }
    return value::toText(v);
}

} // namespace report
