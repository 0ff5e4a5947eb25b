#pragma once

#include "platform/report/ReportTemplate.h"

#include <QStringList>

namespace report::designer {

// Mends what a template read from a file may carry that cannot be designed: a paper without a size
// becomes A4, sizes that are not numbers or are negative become 0, and an object wholly outside the
// printable area of its page is moved inside it. Returns one line per change.
QStringList repairTemplate(ReportTemplate& tmpl);

} // namespace report::designer
