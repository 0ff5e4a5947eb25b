#include "core/AmountDigits.h"

#include "core/AppGlobals.h"
#include "core/Rounding.h"

namespace {

constexpr int PlainLastPlace = 9;
constexpr int WithUnitLastPlace = 13;

// Positions are counted from 1 as in the text's own numbering; the "." sits between places 1 and 2.
QString characterAt(const QString& text, qsizetype position) {
    if (position < 1 || position > text.size()) {
        return {};
    }
    return text.sliced(position - 1, 1);
}

// Place 0..lastPlace - 1 is one character; lastPlace is everything left of the place below it.
QString digitOf(const QString& text, int place, int lastPlace) {
    const qsizetype length = text.size();
    if (place < 0 || place > lastPlace) {
        return {};
    }
    if (place == lastPlace) {
        const qsizetype head = length - (lastPlace + 1);
        return head >= 1 ? text.left(head) : QString();
    }
    if (place <= 1) {
        return characterAt(text, length - place);
    }
    if (length < place + 2) {
        return {};
    }
    return characterAt(text, length - place - 1);
}

} // namespace

QString AmountDigit(int place, double amount) {
    return digitOf(AmountText(amount), place, PlainLastPlace);
}

QString AmountDigitWithUnit(int place, double amount) {
    const QString text = AmountText(amount);
    if (text.isEmpty()) {
        return {};
    }
    return digitOf(amtunit + text, place, WithUnitLastPlace);
}
