#pragma once

#include <QString>

// A cell as the import reads it: without leading and trailing blanks and control characters.
QString TrimCell(const QString& text);

// The cell as a decimal number in the C locale; `fallback` when it is empty, not a number or not finite.
double CellNumber(const QString& text, double fallback = 0);

// The cell as a whole number; false when it is not one.
bool CellWholeNumber(const QString& text, int& value);
