#include "core/NumberingRule.h"

#include "core/RecordKeys.h"
#include "core/SqlText.h"

namespace {

// The date parts of each code type, in order: y year, m month, d day.
struct CodeTypeParts {
    const char* codetype;
    const char* parts;
};
constexpr CodeTypeParts CodeTypes[] = {
    {"年", "y"}, {"年月", "ym"}, {"月年", "my"}, {"年月日", "ymd"}, {"月日年", "mdy"},
};

// The date part of the code type with the separator after it, each of its parts ('y', 'm', 'd') drawn by
// draw and each separator written by literal; "" when the code type has no date part.
template <class Draw, class Literal> QString datePart(const NumberingRule& r, Draw draw, Literal literal) {
    const QString dsep = r.dateseparator ? r.separator : QString();
    for (const CodeTypeParts& t : CodeTypes) {
        if (r.codetype != QString::fromUtf8(t.codetype))
            continue;
        QStringList parts;
        for (const char* p = t.parts; *p; ++p)
            parts << draw(*p);
        return parts.join(literal(dsep)) + literal(r.separator);
    }
    return {};
}

QString same(const QString& text) {
    return text;
}

} // namespace

const QStringList& NumberingCodeTypes() {
    static const QStringList types = {QStringLiteral("年"),     QStringLiteral("年月"),
                                      QStringLiteral("月年"),   QStringLiteral("年月日"),
                                      QStringLiteral("月日年"), QStringLiteral("自定义")};
    return types;
}

const QStringList& NumberingStartNumbers() {
    static const QStringList numbers = {"01", "001", "0001", "00001", "000001", "0000001", "00000001"};
    return numbers;
}

QString NumberingPrefix(const NumberingRule& rule, const QDate& today) {
    const auto draw = [&today](char part) {
        return today.toString(part == 'y'   ? QStringLiteral("yyyy")
                              : part == 'm' ? QStringLiteral("MM")
                                            : QStringLiteral("dd"));
    };
    return rule.billmark + rule.separator + datePart(rule, draw, same);
}

QString NumberingPrefixPattern(const NumberingRule& rule) {
    const auto anyDigits = [](char part) { return QString(part == 'y' ? 4 : 2, QLatin1Char('_')); };
    return EscapeLikeText(rule.billmark + rule.separator) + datePart(rule, anyDigits, EscapeLikeText);
}

QString NumberingSerial(qint64 serial, int width) {
    const QString digits = QString::number(serial);
    if (digits.size() > width)
        return digits;
    return ZeroPadNumber(QStringLiteral("000000000000000"), serial).right(width);
}

QString NumberingExample(const NumberingRule& rule, const QDate& today) {
    return NumberingPrefix(rule, today) + NumberingSerial(1, int(rule.startno.size()));
}
