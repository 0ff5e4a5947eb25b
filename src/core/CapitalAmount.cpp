#include "core/CapitalAmount.h"

#include "core/Rounding.h"

#include <QRegularExpression>
#include <array>

namespace {

const std::array<QStringView, 10> Numerals = {u"零", u"壹", u"贰", u"叁", u"肆",
                                              u"伍", u"陆", u"柒", u"捌", u"玖"};

// Unit of the k-th integer place from the right, 1 being the 元 place.
const std::array<QStringView, 18> PlaceUnits = {u"整", u"元",   u"拾", u"佰", u"仟", u"万",
                                                u"拾", u"佰",   u"仟", u"亿", u"拾", u"佰",
                                                u"仟", u"万亿", u"拾", u"佰", u"仟", u"亿亿"};

constexpr qsizetype MaxTextLength = 30;
constexpr qsizetype MaxIntegerDigits = 17;
constexpr int GroupSize = 4;

QStringView numeral(QChar digit) {
    return Numerals[digit.unicode() - u'0'];
}

struct AmountParts {
    bool negative = false;
    QString integer;
    QChar jiao = u'0';
    QChar fen = u'0';
    bool hasFraction() const { return jiao != u'0' || fen != u'0'; }
    bool integerIsZero() const { return integer == u"0"; }
};

// Splits a plain amount text (-?(0|[1-9]digits)(.digits)?); false for any other text.
bool splitAmount(const QString& text, AmountParts& parts) {
    static const QRegularExpression form(QStringLiteral("^(-?)(0|[1-9][0-9]*)(?:\\.([0-9]+))?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (text.isEmpty() || text.size() > MaxTextLength || !match.hasMatch()) {
        return false;
    }
    parts.negative = !match.capturedView(1).isEmpty();
    parts.integer = match.captured(2);
    const QStringView fraction = match.capturedView(3);
    if (!fraction.isEmpty()) {
        parts.jiao = fraction[0];
        parts.fen = fraction.size() > 1 ? fraction[1] : QChar(u'0');
    }
    return parts.integer.size() <= MaxIntegerDigits;
}

// Whether one of the three places above place k (inside its group of four) holds a non-zero digit.
bool groupHasDigit(const QString& integer, qsizetype k) {
    const qsizetype n = integer.size();
    for (qsizetype place = k + 1; place < k + GroupSize && place <= n; ++place) {
        if (integer[n - place] != u'0') {
            return true;
        }
    }
    return false;
}

void writeGroupEnd(const AmountParts& parts, qsizetype k, QString& out) {
    if (parts.integerIsZero()) {
        if (!parts.hasFraction()) {
            out += u"零元";
        }
    } else if (k == 1) {
        out += PlaceUnits[1];
    } else if (groupHasDigit(parts.integer, k)) {
        out += PlaceUnits[k];
    }
}

void writeInteger(const AmountParts& parts, QString& out) {
    const qsizetype n = parts.integer.size();
    bool pendingZero = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar d = parts.integer[i];
        const qsizetype k = n - i;
        const bool groupEnd = (k - 1) % GroupSize == 0;
        if (d != u'0') {
            if (pendingZero) {
                out += Numerals[0];
                pendingZero = false;
            }
            out += numeral(d);
            out += PlaceUnits[k];
        } else if (groupEnd) {
            writeGroupEnd(parts, k, out);
            pendingZero = false;
        } else {
            pendingZero = true;
        }
    }
}

void writeFraction(const AmountParts& parts, QString& out) {
    if (!parts.hasFraction()) {
        out += PlaceUnits[0];
        return;
    }
    if (parts.jiao != u'0') {
        out += numeral(parts.jiao);
        out += u"角";
    } else if (!parts.integerIsZero()) {
        out += Numerals[0];
    }
    if (parts.fen != u'0') {
        out += numeral(parts.fen);
        out += u"分";
    }
}

} // namespace

QString AmountToCapital(double amount) {
    AmountParts parts;
    if (!splitAmount(AmountText(amount), parts)) {
        return {};
    }
    QString out;
    if (parts.negative) {
        out += u"负";
    }
    writeInteger(parts, out);
    writeFraction(parts, out);
    return out;
}

QString DigitToCapital(const QString& digit) {
    if (digit == u"-") {
        return QStringLiteral("负");
    }
    if (digit.size() == 1 && digit[0] >= u'0' && digit[0] <= u'9') {
        return numeral(digit[0]).toString();
    }
    return Numerals[0].toString();
}
