#pragma once

#include <QString>

namespace office {

// Whether a spreadsheet program would take the text for a formula when it opens a comma text or HTML file:
// it starts with "=", "+", "-" or "@" and is not a plain number ("-12.5", "+1,234.00", "-3%").
bool readsAsFormula(const QString& text);

} // namespace office
