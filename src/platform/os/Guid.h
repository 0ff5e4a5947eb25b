#pragma once

#include <QString>

namespace os {

// A new GUID as 38 characters: braces, upper-case hex digits and four hyphens.
QString newGuidText();

} // namespace os
