#include "platform/report/ReportEngine.h"

#include "platform/report/CompiledReport.h"
#include "platform/report/LayoutRun.h"
#include "platform/report/TextMetrics.h"

namespace report {

ReportEngine::ReportEngine(const ReportTemplate& tmpl, const QList<const DataSet*>& dataSets,
                           const FunctionRegistry& functions)
    : m_template(tmpl), m_dataSets(dataSets), m_functions(functions) {}

void ReportEngine::prepare(PreparedReport& out) const {
    const CompiledReport compiled(m_template);
    TextMeasure measure;
    int totalPages = 0;
    if (compiled.usesVariable(QStringLiteral("TotalPages"))) {
        PreparedReport firstPass;
        totalPages =
            LayoutRun(compiled, m_dataSets, m_functions, 0, firstPass, measure, LayoutRun::Mode::Count).run();
    }
    LayoutRun(compiled, m_dataSets, m_functions, totalPages, out, measure).run();
}

} // namespace report
