#pragma once

#include "platform/report/PreparedReport.h"

namespace report {

// Writes the prepared pages into a PDF file with the fonts embedded; the file is replaced only when it is
// complete. "" on success, else the reason (a report without pages writes no file).
QString exportPdf(const PreparedReport& report, const QString& path);

} // namespace report
