/*
 * Writes numbers by a display format of up to three sections, split at semicolons, for positive,
 * negative and zero values. A value first picks its section, parse takes that section apart into a
 * Pattern, and digitsOf writes the magnitude by it; sign, prefix and suffix are added last. The
 * queries about a format use the same section and pattern steps, so they agree with what
 * formatNumber writes. No state is kept between calls.
 */
#include "platform/ui/NumberFormat.h"

#include <QList>
#include <QLocale>
#include <QVariant>
#include <cmath>

namespace ui {

namespace {

bool isPlaceholder(QChar c) {
    return c == u'0' || c == u'#';
}

// One section of a format taken apart.
struct Pattern {
    QString prefix;
    QString suffix;
    // Zeros counted from the first 0 of the integer part: 1 for "#,##0", 4 for "0,000".
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
    bool hasPlaceholders = false;
};

// Text outside the placeholders, without the quotes around quoted parts.
QString literal(QStringView text) {
    QString out;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            // Only the quote that opened the part closes it, so the other kind inside is plain
            // text; an unclosed quote runs to the end.
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

// Where the placeholders start and end, skipping quoted text.
std::pair<qsizetype, qsizetype> placeholderSpan(QStringView section) {
    qsizetype first = -1;
    qsizetype last = -1;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            quote = c == quote ? QChar() : quote;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (isPlaceholder(c) || c == u'.' || c == u',') {
            // Stays -1 when nothing is found, which parse takes as a section of text alone.
            first = first < 0 ? i : first;
            last = i;
        }
    }
    return {first, last};
}

Pattern parse(QStringView section) {
    Pattern p;
    const auto [first, last] = placeholderSpan(section);
    if (first < 0) {
        p.prefix = literal(section);
        return p;
    }
    p.prefix = literal(section.first(first));
    p.suffix = literal(section.sliced(last + 1));
    const QStringView body = section.sliced(first, last - first + 1);
    const qsizetype point = body.indexOf(u'.');
    const QStringView integer = point < 0 ? body : body.first(point);
    const QStringView decimals = point < 0 ? QStringView() : body.sliced(point + 1);
    p.grouping = integer.contains(u',');
    const qsizetype firstZero = integer.indexOf(u'0');
    p.minIntegerDigits = firstZero < 0 ? 0 : int(integer.sliced(firstZero).count(u'0'));
    for (QChar c : decimals) {
        if (!isPlaceholder(c))
            continue;
        ++p.maxDecimals;
        // The last 0 sets the minimum, whatever stands before it: "0.0#" gives 1 of 2 places,
        // "0.#0" gives 2 of 2.
        if (c == u'0')
            p.minDecimals = p.maxDecimals;
    }
    p.hasPlaceholders = body.contains(u'0') || body.contains(u'#');
    return p;
}

QString grouped(const QString& digits) {
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits is left: "1234567" gets one before 2 and
        // before 5, and "123" none, as the start is excluded.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

QString digitsOf(double magnitude, const Pattern& p) {
    // Rounds to the most places first, then drops zeros down to the fewest: 1234.5 by "#,##0.0#"
    // goes from "1234.50" to "1,234.5".
    QString text = QString::number(magnitude, 'f', p.maxDecimals);
    const qsizetype point = text.indexOf(u'.');
    QString integer = point < 0 ? text : text.first(point);
    QString fraction = point < 0 ? QString() : text.sliced(point + 1);
    while (fraction.size() > p.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (integer == u"0" && p.minIntegerDigits == 0)
        integer.clear();
    // Padding comes before grouping so that added zeros are grouped too: 5 by "0,000" becomes
    // "0,005".
    while (integer.size() < p.minIntegerDigits)
        integer.prepend(u'0');
    if (p.grouping)
        integer = grouped(integer);
    // A format of # alone would leave zero without any digit.
    if (integer.isEmpty() && fraction.isEmpty())
        return QStringLiteral("0");
    return fraction.isEmpty() ? integer : integer + u'.' + fraction;
}

QList<QStringView> sections(QStringView format) {
    QList<QStringView> parts;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (!quote.isNull())
            quote = c == quote ? QChar() : quote;
        else if (c == u'"' || c == u'\'')
            quote = c;
        else if (c == u';') {
            parts.append(format.sliced(start, i - start));
            start = i + 1;
        }
    }
    // Appended even when empty, so the list has at least one section and callers may read the
    // first unchecked.
    parts.append(format.sliced(start));
    return parts;
}

// The section of a format that writes the value; whether the value's sign is written before it.
std::pair<QStringView, bool> sectionFor(double value, QStringView format) {
    const QList<QStringView> parts = sections(format);
    const bool negative = value < 0;
    // A negative section brings its own marks, so no sign is added: -5 by "0.00;(0.00)" is
    // "(5.00)". An empty one falls back to the first section with a minus.
    if (negative && parts.size() > 1 && !parts[1].isEmpty())
        return {parts[1], false};
    if (value == 0 && parts.size() > 2 && !parts[2].isEmpty())
        return {parts[2], false};
    return {parts[0], negative};
}

} // namespace

QString formatNumber(double value, QStringView format) {
    if (format.isEmpty() || !std::isfinite(value))
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    const auto [section, sign] = sectionFor(value, format);
    const Pattern p = parse(section);
    if (!p.hasPlaceholders)
        return p.prefix + p.suffix;
    QString digits = digitsOf(std::fabs(value), p);
    // True when rounding left only zeros, so that -0.001 by "0.00" reads "0.00" and not "-0.00".
    const bool showsZero = digits.count(u'0') + digits.count(u',') + digits.count(u'.') == digits.size();
    return (sign && !showsZero ? QStringLiteral("-") : QString()) + p.prefix + digits + p.suffix;
}

bool formatShowsNumber(double value, QStringView format) {
    // An empty format or a value that is not finite counts as shown, because formatNumber then
    // writes the value without a section.
    return format.isEmpty() || !std::isfinite(value) ||
           parse(sectionFor(value, format).first).hasPlaceholders;
}

bool isNumberValue(const QVariant& value) {
    // Goes by the stored type, not the content: a string holding digits or a bool is no number
    // here.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

int formatDecimals(QStringView format) {
    // Only the first section counts: "0.00;0" gives 2.
    return format.isEmpty() ? 0 : parse(sections(format)[0]).maxDecimals;
}

} // namespace ui
