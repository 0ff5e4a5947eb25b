#include "printing/ReportDesigner.h"

#include "platform/report/Report.h"

void OpenReportDesigner(report::Report& report, QWidget* parent) {
    report.showReport(parent);
}
