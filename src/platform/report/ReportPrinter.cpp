#include "platform/report/ReportPrinter.h"

#include "platform/report/PagePainter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {

PrintResult failed(const QString& reason) {
    return {PrintResult::Status::Failed, reason};
}

// The installed printer of that name, else the default one; empty when there is none.
QString choosePrinter(const QString& wanted) {
    if (!wanted.isEmpty() && !QPrinterInfo::printerInfo(wanted).isNull())
        return wanted;
    return QPrinterInfo::defaultPrinterName();
}

PrintResult paintPages(QPrinter& printer, const PreparedReport& report, int first, int last) {
    printer.setFullPage(true);
    printer.setPageLayout(report.pages[first].pageLayout());
    QPainter painter;
    if (!painter.begin(&printer))
        return failed(QStringLiteral("打印机“%1”无法开始打印").arg(printer.printerName()));
    const double pxPerMm = printer.resolution() / 25.4;
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            printer.setPageLayout(report.pages[i].pageLayout());
            printer.newPage();
        }
        PagePainter(painter, pxPerMm).paintPage(report.pages[i]);
    }
    painter.end();
    if (printer.printerState() == QPrinter::Error)
        return failed(QStringLiteral("打印机“%1”打印出错").arg(printer.printerName()));
    return {};
}

} // namespace

PrintResult printReport(const PreparedReport& report, const PrintOptions& options, QWidget* dialogParent) {
    if (report.isEmpty())
        return {PrintResult::Status::NoPages, {}};
    QPrinter printer(QPrinter::HighResolution);
    if (!options.outputFileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(options.outputFileName);
    } else {
        const QString name = choosePrinter(options.printerName);
        if (name.isEmpty())
            return failed(QStringLiteral("没有可用的打印机"));
        printer.setPrinterName(name);
        if (!printer.isValid())
            return failed(QStringLiteral("打印机“%1”不可用").arg(name));
    }
    printer.setCopyCount(std::max(1, options.copies));
    printer.setFromTo(1, report.pageCount());
    int first = 0, last = report.pageCount() - 1;
    if (options.showDialog) {
        QPrintDialog dialog(&printer, dialogParent);
        dialog.setMinMax(1, report.pageCount());
        if (dialog.exec() != QDialog::Accepted)
            return {PrintResult::Status::Cancelled, {}};
        if (printer.printRange() == QPrinter::PageRange) {
            first = std::clamp(printer.fromPage(), 1, report.pageCount()) - 1;
            last = std::clamp(printer.toPage(), first + 1, report.pageCount()) - 1;
        }
    }
    return paintPages(printer, report, first, last);
}

} // namespace report
