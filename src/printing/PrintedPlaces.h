#pragma once

#include <QString>

namespace report {
class Report;
}

// Gives each figure of a loaded template the places and separators the settings give its kind, as the grids
// and the boxes show it: a text showing one print field of a quantity, price, amount, weight or area (or its
// SUM), whose number pattern is one the program ships, prints with the kind's decimal places (point_qty,
// point_price, point_amt, point_weight, point_marea) and thousands separators (comma_qty and the others),
// and with any further places the stored number has, so that nothing stored is lost on paper. A pattern the
// shop chose in the designer stays as it is.
void ApplyPrintedPlaces(report::Report& report);

// The number pattern that the settings give a print field: the kind's places always written, further
// stored places when there are any; "" for a field that is not a figure of a kind.
QString PrintedPattern(const QString& field);
