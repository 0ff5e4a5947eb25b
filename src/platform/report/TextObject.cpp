#include "platform/report/TextObject.h"

namespace report {

QFont FontSpec::toFont() const {
    QFont f(family);
    f.setPointSizeF(size > 0 ? size : 9);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace report
