#include "platform/report/ShownNumber.h"

#include <algorithm>

namespace report {

namespace {

// More significant digits than this do not all survive in a double.
constexpr int MaxDigits = 15;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The integer part's digits when its thousands are grouped correctly ("1,234,567"), else nothing.
std::optional<QString> ungrouped(QStringView part) {
    const QList<QStringView> groups = part.split(u',');
    if (groups.size() == 1)
        return part.toString();
    QString digits;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const qsizetype n = groups[i].size();
        if (i == 0 ? (n < 1 || n > 3 || groups[i][0] == u'0') : n != 3)
            return {};
        digits += groups[i];
    }
    return digits;
}

// Each character written as itself in a spreadsheet number format.
QString literal(QStringView text) {
    QString out;
    for (const QChar c : text)
        out += QLatin1Char('\\') + c;
    return out;
}

bool patternGroups(const DisplayFormat& format) {
    const QString section = format.pattern.section(QLatin1Char(';'), 0, 0);
    return section.left(section.indexOf(QLatin1Char('.'))).contains(QLatin1Char(','));
}

} // namespace

std::optional<office::Cell> shownNumber(const QString& text, const DisplayFormat& format) {
    const bool pattern = format.kind == DisplayFormat::Kind::Number;
    // A pattern with sections of its own may show a negative number without its sign.
    if ((format.kind != DisplayFormat::Kind::None && !pattern) || format.pattern.contains(QLatin1Char(';')))
        return {};
    const PatternLiterals literals = pattern ? patternLiterals(format.pattern) : PatternLiterals();
    const QStringView prefix = QStringView(literals.prefix).trimmed(),
                      suffix = QStringView(literals.suffix).trimmed();
    QStringView shown = QStringView(text).trimmed();
    const bool negative = shown.startsWith(u'-');
    if (negative)
        shown = shown.sliced(1);
    if (shown.size() <= prefix.size() + suffix.size() || !shown.startsWith(prefix) || !shown.endsWith(suffix))
        return {};
    const QStringView core = shown.sliced(prefix.size(), shown.size() - prefix.size() - suffix.size());
    const qsizetype point = core.indexOf(u'.');
    const QStringView integerPart = point < 0 ? core : core.first(point);
    const QStringView fraction = point < 0 ? QStringView() : core.sliced(point + 1);
    const std::optional<QString> integer = ungrouped(integerPart);
    if (!integer || !std::all_of(integer->begin(), integer->end(), isDigit) ||
        !std::all_of(fraction.begin(), fraction.end(), isDigit) || (point >= 0 && fraction.isEmpty()) ||
        (integer->isEmpty() && fraction.isEmpty()))
        return {};
    // Leading zeros are a code's ("007"), unless the pattern asks for them.
    const bool leadingZero = integer->size() > 1 && integer->front() == u'0';
    if (leadingZero && (!pattern || integerPart.contains(u',')))
        return {};
    const QString digits = *integer + fraction.toString();
    qsizetype firstSignificant = 0;
    while (firstSignificant < digits.size() && digits[firstSignificant] == u'0')
        ++firstSignificant;
    if (digits.size() - firstSignificant > MaxDigits)
        return {};

    const bool grouped = core.contains(u',') || (pattern && patternGroups(format));
    QString code = integer->isEmpty() ? QStringLiteral("#")
                   : leadingZero      ? QString(integer->size(), QLatin1Char('0'))
                   : grouped          ? QStringLiteral("#,##0")
                                      : QStringLiteral("0");
    if (!fraction.isEmpty())
        code += QLatin1Char('.') + QString(fraction.size(), QLatin1Char('0'));
    QString number = integer->isEmpty() ? QStringLiteral("0") : *integer;
    if (!fraction.isEmpty())
        number.append(QLatin1Char('.')).append(fraction);
    const double value = number.toDouble();
    return office::Cell::fromNumber(negative ? -value : value, text,
                                    literal(prefix) + code + literal(suffix));
}

} // namespace report
