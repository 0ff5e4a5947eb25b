#pragma once

#include "platform/report/ReportObject.h"

namespace report {

// A line from the top left to the bottom right corner of its rectangle (a zero width or height gives a
// vertical or horizontal line).
class LineObject : public ObjectOf<LineObject, ObjectKind::Line> {
public:
    double lineWidth = 0.5; // points
    QColor color = Qt::black;
};

} // namespace report
