#pragma once

#include "platform/report/ReportObject.h"

namespace report {

// Formatted text (Qt's HTML subset) with [expressions]; the filled-in values are escaped.
class RichTextObject : public ContentObjectOf<RichTextObject, ObjectKind::RichText> {};

} // namespace report
