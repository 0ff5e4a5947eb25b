#pragma once

#include "platform/report/ReportObject.h"

#include <QImage>

namespace report {

// A picture kept inside the template.
class PictureObject : public ObjectOf<PictureObject, ObjectKind::Picture> {
public:
    QImage image;
    bool keepAspectRatio = true;
};

} // namespace report
