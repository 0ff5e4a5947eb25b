#pragma once

#include "platform/report/DataSet.h"
#include "platform/report/FunctionRegistry.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"

#include <QList>

namespace report {

// Lays a template out into pages over the given data sets:
// - the report title once, then on every page the page headers at the top and the page footers at the
//   bottom;
// - each master data band once per row of its data set (once when it names none), with its groups' headers
//   and footers where the group condition's value changes; a band that does not fit on the rest of the
//   page goes to the next;
// - the summary after the last data.
// Page and TotalPages count the pages of this preparation; with TotalPages in use the layout runs twice.
class ReportEngine {
public:
    ReportEngine(const ReportTemplate& tmpl, const QList<const DataSet*>& dataSets,
                 const FunctionRegistry& functions);

    // Appends the pages of one preparation.
    void prepare(PreparedReport& out) const;

private:
    const ReportTemplate& m_template;
    QList<const DataSet*> m_dataSets;
    const FunctionRegistry& m_functions;
};

} // namespace report
