#pragma once

#include "platform/report/PreparedReport.h"

#include <QStringList>
#include <functional>

namespace os {
class Progress;
}

namespace report {

// The export formats of prepared reports, in the order the export dialog offers them.
enum class ExportFormat { Jpeg, Pdf, Png, Bmp, Gif, Tiff, Xls, Xlsx };

// The settings of one export, given with each call.
struct ExportOptions {
    bool separateFiles = false;       // pictures: one file per page
    double dpi = 96;                  // pictures
    int quality = 100;                // JPEG
    os::Progress* progress = nullptr; // told of the pages written, when set; its stop cancels the export
    // Pictures in numbered files beside the chosen name: asked once, before anything is written, with the
    // numbered files that exist already; false cancels the export. Unset, they are replaced.
    std::function<bool(const QStringList& existing)> replaceExisting;
};

struct ExportResult {
    QString error; // "" on success
    bool cancelled = false;
    QStringList files; // the files written, in page order
    // A stacked picture taller than its format allows went into several numbered files.
    bool split = false;

    bool ok() const { return error.isEmpty() && !cancelled; }
};

// Writes the prepared pages to `path` in the format. Pictures hold all pages stacked in one picture, or one
// file per page ("name_1.jpg", "name_2.jpg", …) with separateFiles; a stacked picture taller than the format
// allows is written as numbered files likewise and `split` is set. XLS and XLSX lay the text objects onto a
// cell grid. Every file is written under a temporary name and renamed when complete; a failed or cancelled
// export leaves none of its files. Opens no window: the caller asks for the file and passes the progress.
ExportResult exportReport(const PreparedReport& report, ExportFormat format, const QString& path,
                          const ExportOptions& options = {});

// The file suffix of the format, without the dot ("jpg", "pdf", …).
QString exportSuffix(ExportFormat format);
// The file filter of the format for a save dialog ("JPEG 图片(*.jpg)", …).
QString exportFilter(ExportFormat format);

// "dir/name.jpg" as "dir/name_3.jpg" for n = 3.
QString numberedFileName(const QString& path, int n);

} // namespace report
