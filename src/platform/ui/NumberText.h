#pragma once

#include <QLocale>
#include <QString>
#include <QValidator>
#include <optional>

namespace ui {

// How the group separators of a number's text stand: Sound where each groups three digits of the whole
// part (or there are none), Open while the last group is still being typed ("1,23"), Broken where nothing
// typed after can make them sound ("1,2,3", "1234,567", "1.5,0", "1,,2").
enum class Grouping { Sound, Open, Broken };
Grouping groupingOf(const QString& text, const QLocale& locale);

// Why a number's text, typed so far, cannot become a number of at most `decimals` places: a character that
// is no part of a number, a second point or sign, a point in a whole number, too many places, separators
// that group no thousands. "" when it can (also an empty text or a sign alone).
QString numberTextRefusal(const QString& text, const QLocale& locale, int decimals);

// The number a pasted or dropped text reads as, written plainly ("1,234.50 " gives "1234.50"): a whole
// number's text in the locale or with a point, blanks around it. Null when the text is no number ("1,2,3",
// "13%", "0.130.09", "").
std::optional<QString> plainNumberText(const QString& text, const QLocale& locale);

// The validator of a number typed into a line edit: it refuses, saying why beside the box, whatever cannot
// become a number of its decimal places, and takes the rest; the window checks the range when the box is
// left. A line edit with it is a number entry (NumberEntryRule.h).
class NumberTextValidator : public QValidator {
    Q_OBJECT
public:
    NumberTextValidator(int decimals, QObject* parent);
    State validate(QString& text, int& pos) const override;

private:
    int m_decimals;
};

} // namespace ui
