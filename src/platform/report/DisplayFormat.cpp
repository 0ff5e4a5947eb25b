#include "platform/report/DisplayFormat.h"

#include "platform/report/Value.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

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

QString groupThousands(const QString& digits) {
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// The digits of |value| rounded half away from zero to `places` decimals, split at the point.
std::pair<QString, QString> roundedDigits(double value, int places) {
    const double scaled = std::fabs(value) * std::pow(10.0, places);
    if (scaled >= 9e17) {
        const QString text = QString::number(std::fabs(value), 'f', places);
        const int point = text.indexOf(QLatin1Char('.'));
        return {point < 0 ? text : text.left(point), point < 0 ? QString() : text.mid(point + 1)};
    }
    const auto n = static_cast<qint64>(scaled + 0.500000001);
    const QString all = QString::number(n).rightJustified(places + 1, QLatin1Char('0'));
    return {all.left(all.size() - places), all.right(places)};
}

QString formatSection(double value, const NumberPattern& p) {
    auto [intDigits, fracDigits] = roundedDigits(value, p.maxFracDigits);
    while (fracDigits.size() > p.minFracDigits && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);
    while (intDigits.size() > p.minIntDigits && intDigits.startsWith(QLatin1Char('0')))
        intDigits.remove(0, 1);
    intDigits = intDigits.rightJustified(p.minIntDigits, QLatin1Char('0'));
    if (p.thousands)
        intDigits = groupThousands(intDigits);
    QString number = intDigits;
    if (!fracDigits.isEmpty())
        number += QLatin1Char('.') + fracDigits;
    return p.prefix + number + p.suffix;
}

bool roundsToZero(double value, const NumberPattern& p) {
    const auto [i, f] = roundedDigits(value, p.maxFracDigits);
    const QString all = i + f;
    return std::all_of(all.begin(), all.end(), [](QChar c) { return c == QLatin1Char('0'); });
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
    if (roundsToZero(value, p.positive))
        return formatSection(0, p.zero);
    if (value < 0 && p.ownNegative)
        return formatSection(value, p.negative);
    const QString text = formatSection(value, p.positive);
    return value < 0 ? QLatin1Char('-') + text : text;
}

QString DisplayFormat::apply(const QVariant& v) const {
    if (kind == Kind::Number && !v.isNull()) {
        bool ok = false;
        const double n = value::toNumber(v, &ok);
        if (ok && !value::toText(v).trimmed().isEmpty())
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
