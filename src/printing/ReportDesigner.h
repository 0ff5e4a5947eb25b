#pragma once

class QWidget;

namespace report {
class Report;
}

// The report designer on the report's loaded template, modal; saving in it writes the template file the
// report was loaded from. The data sets give the designer their columns and its preview their rows.
void OpenReportDesigner(report::Report& report, QWidget* parent = nullptr);
