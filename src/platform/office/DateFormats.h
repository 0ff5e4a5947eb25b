#pragma once

#include <QString>

namespace office {

// Whether a number format code shows a date or time: date or time letters outside quotes, escapes and
// brackets (colours and conditions), or an elapsed time such as [h]; the first section decides.
bool isDateFormatCode(const QString& code);

// Whether a built-in number format (by its id, below 164) shows a date or time.
bool isBuiltInDateFormat(int id);

} // namespace office
