#pragma once

#include <QString>
#include <QStringView>

class QVariant;

namespace ui {

// Writes a number by a display format of the kind the column configuration uses ("#,##0.00", "#.####",
// "0.000", "#,##.##########"): "0" a digit always shown, "#" a digit shown when significant, the first "."
// the decimal point, "," anywhere before it thousands separators; text before the first and after the
// last placeholder, quoted or not, is kept; up to three sections "positive;negative;zero". A format
// without placeholders ("合计") is its own text. An empty format writes the shortest exact text.
// A zero that no placeholder would show is written "0".
QString formatNumber(double value, QStringView format);

// Whether formatNumber() writes the value with digits: false for a format (or the section of it the value
// takes) without placeholders, which is its own text.
bool formatShowsNumber(double value, QStringView format);

// Whether a value holds a number (an integer or floating-point type).
bool isNumberValue(const QVariant& value);

// The decimal places a display format shows at most (0 for none or an empty format).
int formatDecimals(QStringView format);

} // namespace ui
