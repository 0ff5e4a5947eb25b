#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace report {
class Report;
}

// How an output of prepared pages ended.
struct PrintOutcome {
    enum class Status {
        Printed,   // printed directly or from the preview, or saved there as a PDF or a picture
        Shown,     // previewed and closed without printing
        Cancelled, // the print was cancelled
        Failed,
    };
    Status status = Status::Failed;
    QString error; // the reason of a failure or a cancel, as the operator is told it
};

// Prints the report's prepared pages at once, without the printer dialog.
PrintOutcome PrintPreparedPages(report::Report& report, QWidget* parent = nullptr);

// Shows the prepared pages in the preview with the picture and spreadsheet exports, which propose the
// number of the printed note as the file name; `printed` runs the first time they are printed from there
// or saved there as a PDF or a picture.
PrintOutcome PreviewPreparedPages(report::Report& report, QWidget* parent, const QString& billCode,
                                  const std::function<void()>& printed);
