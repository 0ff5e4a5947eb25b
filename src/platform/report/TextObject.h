#pragma once

#include "platform/report/DisplayFormat.h"
#include "platform/report/ReportObject.h"

#include <QFont>

namespace report {

// How a text object grows when its band is prepared.
enum class StretchMode {
    None,   // keeps its height
    Actual, // grows to the height of its text
    Max     // reaches down to the bottom of its band
};

struct TextFont {
    QString family = QStringLiteral("宋体");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    // The font, with an installed Chinese face behind the family.
    QFont toFont() const;
    bool operator==(const TextFont&) const = default;
};

// A text with [expressions], for example "客户：[frxDBDataset1."客户名称"]".
class TextObject : public ContentObjectOf<TextObject, ObjectKind::Text> {
public:
    TextFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    StretchMode stretch = StretchMode::None;
    DisplayFormat format;
};

} // namespace report
