#pragma once

#include "platform/report/ReportObject.h"

namespace report {

// A box that is ticked when its content is true (a non-zero number, "1", "true" or "是"), for example
// [frxDBDataset2."数量" > 0].
class CheckBoxObject : public ContentObjectOf<CheckBoxObject, ObjectKind::CheckBox> {
public:
    enum class Mark { Check, Cross };
    Mark mark = Mark::Check;
    QColor color = Qt::black;
};

} // namespace report
