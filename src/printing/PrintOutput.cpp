/*
 * Sends prepared pages to the printer or the preview and turns what happens there into a
 * PrintOutcome. Direct printing maps the report's own result to a status and a message, while the
 * preview starts as Shown and is raised to Printed by signals of its dialog. Both change a setting
 * of the shared report for the length of the call and put the earlier one back.
 */
#include "printing/PrintOutput.h"

#include "platform/report/PreviewDialog.h"
#include "platform/report/Report.h"
#include "printing/PreviewExports.h"

#include <utility>

using OutcomeStatus = PrintOutcome::Status;

PrintOutcome PrintPreparedPages(report::Report& report, QWidget* parent) {
    // exchange switches the dialog off and hands back the earlier setting, which is restored once
    // print returns.
    const bool dialog = std::exchange(report.printOptions().showDialog, false);
    const report::PrintResult outcome = report.print(parent);
    report.printOptions().showDialog = dialog;
    switch (outcome.status) {
    case report::PrintResult::Status::Printed:
        return {OutcomeStatus::Printed, {}};
    case report::PrintResult::Status::NoPages:
        return {OutcomeStatus::Failed, QStringLiteral("报表没有可打印的页面！")};
    case report::PrintResult::Status::Cancelled:
        return {OutcomeStatus::Cancelled, QStringLiteral("打印已取消。")};
    case report::PrintResult::Status::Failed:
        break;
    }
    return {OutcomeStatus::Failed, QStringLiteral("打印失败：") + outcome.error};
}

namespace {

// A PDF or a picture holds the pages as printed; a spreadsheet holds their texts only.
bool IsPrintedForm(report::ExportFormat format) {
    return format != report::ExportFormat::Xls && format != report::ExportFormat::Xlsx;
}

} // namespace

PrintOutcome PreviewPreparedPages(report::Report& report, QWidget* parent, const QString& billCode,
                                  const std::function<void()>& printed) {
    PrintOutcome result{OutcomeStatus::Shown, {}};
    // Lets the callback run once per preview: a second print, or a PDF saved after printing, finds
    // the status Printed and returns, so the note is not counted twice.
    const auto output = [&] {
        if (result.status == OutcomeStatus::Printed)
            return;
        result.status = OutcomeStatus::Printed;
        if (printed)
            printed();
    };
    auto previous = report.previewHook();
    // The hook and the slots refer to locals of this call, so showPreparedReport must not return
    // while the dialog can still emit signals.
    report.setPreviewHook([&](report::PreviewDialog& dialog) {
        AddPreviewExports(dialog, billCode);
        if (previous)
            previous(dialog);
        QObject::connect(&dialog, &report::PreviewDialog::printed, &dialog,
                         [&](const report::PrintResult& outcome) {
                             // A cancelled or failed print leaves the status at Shown, so a later
                             // successful try still counts.
                             if (outcome.printed())
                                 output();
                         });
        QObject::connect(&dialog, &report::PreviewDialog::saved, &dialog, [&](report::ExportFormat format) {
            if (IsPrintedForm(format))
                output();
        });
    });
    report.showPreparedReport(parent);
    report.setPreviewHook(previous);
    return result;
}
