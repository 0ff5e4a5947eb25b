#pragma once

#include "platform/report/RichTextObject.h"
#include "platform/report/TextObject.h"

#include <QFontMetricsF>
#include <QHash>

#include <unordered_map>

class QTextDocument;

namespace report {

// The inner gaps between a text object's frame and its text, in millimetres.
inline constexpr double TextGapX = 0.5;
inline constexpr double TextGapY = 0.25;

// The Qt text flags of a text object.
int textFlags(const TextObject& object);

// The height in millimetres that the text needs inside the object's width, gaps included.
double textHeight(const TextObject& object, const QString& text);

// textHeight for the texts of one preparation: the font metrics of each object are made once, and a text is
// measured once for its object however often it is laid out, and not again where a preparation before
// measured it with the same font, width and flags. The objects must not change meanwhile.
class TextMeasure {
public:
    double height(const TextObject& object, const QString& text);

private:
    struct Measured {
        QFontMetricsF metrics;
        QString key; // the font, width and flags, for the heights of every preparation
        QHash<QString, double> heights;
    };
    std::unordered_map<const TextObject*, Measured> m_objects;
};

// A rich text laid out at 96 units per inch for the given width in millimetres.
void layoutRichText(QTextDocument& doc, const QString& html, double widthMm);
double richTextHeight(const RichTextObject& object, const QString& html);
// Millimetres per layout unit of layoutRichText.
inline constexpr double RichTextUnitMm = 25.4 / 96.0;

} // namespace report
