#pragma once

#include "platform/office/CellSource.h"

#include <QString>

namespace office {

// Writes UTF-8 text (with a byte-order mark, CR LF line ends): the captions, then one line per row of the
// cells as shown, separated by ","; a cell holding a comma, quote or line break is quoted with its quotes
// doubled. A text that a spreadsheet would take for a formula is written as a formula giving the same text
// (="=1+1"). Returns "" on success, else the message; the target is replaced only when complete.
QString writeCommaText(const CellSource& source, const QString& path);

} // namespace office
