#pragma once

#include "platform/office/CellSource.h"

#include <QString>

namespace office {

// Writes a UTF-8 HTML page with one table: a header row of the captions, then the rows as shown, numbers
// right-aligned, the column widths in pixels; a text that a spreadsheet would take for a formula has the text
// number format. Returns "" on success, else the message; the target is replaced only when complete.
QString writeHtml(const CellSource& source, const QString& path);

} // namespace office
