#pragma once

#include "platform/report/PictureWriter.h"
#include "platform/report/ReportExport.h"

namespace report {

// The picture half of exportReport: every page drawn at the options' dpi, stacked in one picture or one
// picture per page, split into numbered files where a stacked picture is taller than the format allows.
// The options' progress, already started, is told of each page written.
ExportResult exportPictures(const PreparedReport& report, PictureFormat format, const QString& path,
                            const ExportOptions& options);

} // namespace report
