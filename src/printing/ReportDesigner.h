#pragma once

#include <QString>

class QWidget;

namespace report {
class Report;
}

// The report designer on the report's loaded template file, over its data sets and functions, modal;
// saving in it writes the template file the report was loaded from. "" once it is closed, else the reason
// the template could not be opened.
QString OpenReportDesigner(report::Report& report, QWidget* parent = nullptr);
