#include "core/AmountDigits.h"

#include "core/AppGlobals.h"
#include "core/Rounding.h"

#include <QHash>

#include <array>

namespace {

constexpr int PlainLastPlace = 9;
constexpr int WithUnitLastPlace = 13;

// One character as a text; the text of each character is made once, so taking one allocates nothing.
QString characterText(QChar c) {
    if (c.unicode() > 0xFF) {
        thread_local QHash<char16_t, QString> others;
        auto it = others.find(c.unicode());
        if (it == others.end()) {
            it = others.insert(c.unicode(), QString(c));
        }
        return *it;
    }
    thread_local std::array<QString, 256> texts;
    QString& text = texts[c.unicode()];
    if (text.isEmpty()) {
        text = QString(c);
    }
    return text;
}

// Positions are counted from 1 as in the text's own numbering; the "." sits between places 1 and 2.
QStringView characterAt(QStringView text, qsizetype position) {
    if (position < 1 || position > text.size()) {
        return {};
    }
    return text.sliced(position - 1, 1);
}

// Place 0..lastPlace - 1 is one character; lastPlace is everything left of the place below it.
QStringView digitOf(QStringView text, int place, int lastPlace) {
    const qsizetype length = text.size();
    if (place < 0 || place > lastPlace) {
        return {};
    }
    if (place == lastPlace) {
        const qsizetype head = length - (lastPlace + 1);
        return head >= 1 ? text.left(head) : QStringView();
    }
    if (place <= 1) {
        return characterAt(text, length - place);
    }
    if (length < place + 2) {
        return {};
    }
    return characterAt(text, length - place - 1);
}

// A digit as a text: a single character from the kept texts.
QString digitText(QStringView digit) {
    return digit.size() == 1 ? characterText(digit.front()) : digit.toString();
}

// amtunit + the amount text; empty when the amount has no text.
QString textWithUnit(double amount) {
    const QString text = AmountText(amount);
    return text.isEmpty() ? text : amtunit + text;
}

// The unit + the amount text written into text, which keeps its storage from one amount to the next.
void writeTextWithUnit(double amount, QStringView unit, QString& text) {
    char digits[AmountTextCapacity];
    const int size = WriteAmountText(amount, digits);
    text.resize(0);
    if (size > 0) {
        text.append(unit);
        text.append(QLatin1StringView(digits, size));
    }
}

} // namespace

QString AmountDigit(int place, double amount) {
    return digitOf(AmountText(amount), place, PlainLastPlace).toString();
}

QString AmountDigitWithUnit(int place, double amount) {
    return digitOf(textWithUnit(amount), place, WithUnitLastPlace).toString();
}

std::array<QStringView, 14> AmountDigitViewsWithUnit(double amount, QStringView unit, QString& text) {
    writeTextWithUnit(amount, unit, text);
    std::array<QStringView, 14> digits;
    for (int place = 0; place <= WithUnitLastPlace; ++place) {
        digits[std::size_t(place)] = digitOf(text, place, WithUnitLastPlace);
    }
    return digits;
}

std::array<QString, 14> AmountDigitsWithUnit(double amount) {
    return AmountDigitsWithUnit(amount, amtunit);
}

std::array<QString, 14> AmountDigitsWithUnit(double amount, QStringView unit) {
    thread_local QString text;
    const std::array<QStringView, 14> views = AmountDigitViewsWithUnit(amount, unit, text);
    std::array<QString, 14> digits;
    for (std::size_t place = 0; place < views.size(); ++place) {
        digits[place] = digitText(views[place]);
    }
    return digits;
}
