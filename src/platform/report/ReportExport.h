#pragma once

#include "platform/report/PreparedReport.h"

#include <QStringList>

#include <functional>

class QWidget;

namespace report {

// The export formats of prepared reports, in the order the export dialog offers them.
enum class ExportFormat { Jpeg, Pdf, Png, Bmp, Gif, Tiff, Xls, Xlsx };

// Told after each page; returns false to stop the export.
using ExportProgress = std::function<bool(int done, int total)>;

// The settings of one export, given with each call.
struct ExportOptions {
    bool showDialog = false;    // ask for the file first, proposing the given path
    bool showProgress = false;  // a progress window while the pages are written (UI thread only)
    bool separateFiles = false; // pictures: one file per page
    double dpi = 96;            // pictures
    int quality = 100;          // JPEG
    QWidget* parent = nullptr;  // of the dialog and the progress window
    ExportProgress progress;    // also told of each page, when set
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
// export leaves none of its files.
ExportResult exportReport(const PreparedReport& report, ExportFormat format, const QString& path,
                          const ExportOptions& options = {});

// The file suffix of the format, without the dot ("jpg", "pdf", …).
QString exportSuffix(ExportFormat format);

// "dir/name.jpg" as "dir/name_3.jpg" for n = 3.
QString numberedFileName(const QString& path, int n);

} // namespace report
