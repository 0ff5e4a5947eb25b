#pragma once

#include "platform/report/PreparedReport.h"

class QWidget;

namespace report {

struct PrintOptions {
    bool showDialog = true;
    QString printerName; // empty or not installed: the default printer
    int copies = 1;
    QString outputFileName; // set: print into this PDF file instead of a printer
};

struct PrintResult {
    enum class Status { Printed, NoPages, Cancelled, Failed };
    Status status = Status::Printed;
    QString error; // the reason of a failure

    bool printed() const { return status == Status::Printed; }
};

// Prints the prepared pages, each on its own paper size, through the printer dialog or straight to the
// printer. No pages print nothing.
PrintResult printReport(const PreparedReport& report, const PrintOptions& options,
                        QWidget* dialogParent = nullptr);

} // namespace report
