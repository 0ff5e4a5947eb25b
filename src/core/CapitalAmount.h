#pragma once

#include <QString>

// The amount in Chinese capital numerals (壹拾贰元叁角肆分, 负…, 零元整), from its amount text (AmountText).
// Empty when the amount cannot be written: its text is not a plain amount, or it has more than 17
// integer digits (the units go up to 亿亿).
QString AmountToCapital(double amount);

// The capital numeral of one digit text: "0".."9" give 零..玖, "-" gives 负, every other text 零.
QString DigitToCapital(const QString& digit);
