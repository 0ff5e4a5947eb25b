#pragma once

#include <QString>

namespace office {

// Whether every XML part of a workbook just written is whole: libxlsxwriter goes on when a write of its
// temporary files fails (a full disk) and zips what it has, so a part that does not end with the closing
// tag of its root element means the workbook is cut off. "" or the reason.
QString checkWrittenWorkbook(const QString& path);

} // namespace office
