#pragma once

#include "platform/report/ReportTemplate.h"

namespace report {

// Parses every expression of the template (the objects' texts and the group conditions) and gives the first
// one that cannot be printed, by the object or band that holds it, or "" when all can.
QString templateExpressionFault(const ReportTemplate& tmpl);

} // namespace report
