#pragma once

#include <QHash>
#include <QString>

namespace office {

// Whether a number format code shows a date or time: date or time letters outside quotes, escapes and
// brackets (colours and conditions), or an elapsed time such as [h]; the first section decides.
bool isDateFormatCode(const QString& code);

// Whether a built-in number format (by its id, below 164) shows a date or time.
bool isBuiltInDateFormat(int id);

// Whether the cell format of the given id shows a date or time: by the format the file defines under that
// id (`defined`: id to isDateFormatCode of its code), else by the built-in format. A file's own format
// decides under every id, also one Excel reserves for its built-in date formats (27-36 and 50-58 in Chinese,
// Japanese and Korean Excel), which other writers use for formats of their own.
bool isDateFormat(const QHash<int, bool>& defined, int id);

} // namespace office
