#include "printing/ReportDesigner.h"

#include "platform/report/Report.h"
#include "platform/report/designer/DesignTemplate.h"

void OpenReportDesigner(report::Report& report, QWidget* parent) {
    report::designTemplate(parent, report.fileName(), report.dataSets(), report.functions());
}
