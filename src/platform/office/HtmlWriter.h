#pragma once

#include "platform/office/CellSource.h"

#include <QString>

namespace office {

// Writes a UTF-8 HTML page with one table: a header row of the captions, then the rows as shown, numbers
// right-aligned, the column widths in pixels. Every text cell carries the text number format as the
// spreadsheet programs read it, its line breaks are breaks inside the cell and its runs of spaces are kept,
// so that a spreadsheet opening the page takes each text as written (LibreOffice drops a line break at the
// very start or end of a text and reads a tab in a one-line text as a space). Returns "" on success, else
// the message; the target is replaced only when complete.
QString writeHtml(const CellSource& source, const QString& path);

} // namespace office
