#pragma once

class QWidget;

namespace report {
class Report;
}

// The report designer on the report's loaded template, modal; saving in it writes the template file the
// report was loaded from. The one place where the designer is opened: until it exists, the template is
// shown in the preview over the filled data sets.
void OpenReportDesigner(report::Report& report, QWidget* parent = nullptr);
