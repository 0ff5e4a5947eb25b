#pragma once

#include "platform/report/ReportObject.h"

#include <QList>

#include <memory>
#include <vector>

namespace report::designer {

// Copies of objects on the system clipboard, written as a template of one band.
namespace clipboard {

inline const QString MimeType = QStringLiteral("application/x-kvx-report-objects");

void put(const QList<ReportObject*>& objects);
// The objects on the clipboard (none when it holds something else).
std::vector<std::unique_ptr<ReportObject>> take();
bool hasObjects();

} // namespace clipboard

} // namespace report::designer
