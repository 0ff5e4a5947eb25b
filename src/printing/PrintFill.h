#pragma once

#include <QString>

namespace report {
class Report;
}
struct PrintStyle;

// The steps every print takes to fill the data module's report.

// Loads the style's template from Print/ into the report; "" or the reason (a refused or missing file, an
// unreadable template or one without pages). A refused or missing file leaves the report empty. The
// figures of the loaded template print with the places of the settings (ApplyPrintedPlaces).
QString LoadStyleTemplate(report::Report& report, const PrintStyle& style);

// The object "Title", when the template has one, shows the company name followed by the style's title.
void SetReportTitle(report::Report& report, const PrintStyle& style);

// Fills the header of the note into FDM_PrintData1; `billCode` becomes its number ("" without a header
// row). "" or the reason.
QString FillNoteHeader(int saleid, QString& billCode);
// Fills the header and the rows of the note into the print data sets; `billCode` becomes its number (""
// without a header row). "" or the reason.
QString FillNoteData(int saleid, QString& billCode);
