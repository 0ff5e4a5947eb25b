#include "printing/ReportDesigner.h"

#include "platform/report/Report.h"
#include "platform/report/designer/DesignerWindow.h"

QString OpenReportDesigner(report::Report& report, QWidget* parent) {
    report::designer::DesignerWindow designer(report.dataSets(), report.functions(), parent);
    if (const QString error = designer.open(report.fileName()); !error.isEmpty())
        return QStringLiteral("打印模板无法打开：") + error;
    designer.exec();
    return {};
}
