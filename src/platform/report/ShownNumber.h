#pragma once

#include "platform/office/Cell.h"
#include "platform/report/DisplayFormat.h"

#include <optional>

namespace report {

// The number a text object shows, as a spreadsheet cell: the value of its text and a number format that
// writes the value as the text shows it. Nothing when the text is not one number alone: words around it,
// a code with leading zeros, more digits than a number keeps. With a number pattern the pattern's own
// characters may stand around the number.
std::optional<office::Cell> shownNumber(const QString& text, const DisplayFormat& format);

} // namespace report
