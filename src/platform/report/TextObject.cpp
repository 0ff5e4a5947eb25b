#include "platform/report/TextObject.h"

namespace report {

namespace {

// Families of Chinese serif faces; every other family falls back to the sans face.
const QStringList SerifFamilies = {
    QStringLiteral("宋体"), QStringLiteral("新宋体"),   QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
    QStringLiteral("仿宋"), QStringLiteral("FangSong"), QStringLiteral("楷体"),   QStringLiteral("KaiTi")};

// The installed face that stands in for a family of the template when it is missing or lacks Chinese.
QString chineseFallback(const QString& family) {
    return SerifFamilies.contains(family, Qt::CaseInsensitive) ? QStringLiteral("Noto Serif CJK SC")
                                                               : QStringLiteral("Noto Sans CJK SC");
}

} // namespace

QFont TextFont::toFont() const {
    QFont f;
    f.setFamilies({family, chineseFallback(family)});
    f.setPointSizeF(size > 0 ? size : 9);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace report
