#pragma once

#include "platform/report/RichTextObject.h"
#include "platform/report/TextObject.h"

#include <QFontMetricsF>
#include <QHash>

#include <memory>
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

    // The object as a number it shows is drawn: a number is never cut, so where the text of a number (a
    // text with a number format, or one number alone) is wider than the object, a copy of the object in
    // the largest font size, in steps of a tenth of a point, that holds the text on one line; null where
    // the object draws the text whole as it is.
    std::shared_ptr<const TextObject> fittedNumber(const TextObject& object, const QString& text);

private:
    struct Measured {
        QFontMetricsF metrics;
        QString key; // the font, width and flags, for the heights of every preparation
        QHash<QString, double> heights;
        std::unordered_map<int, std::shared_ptr<const TextObject>> fitted; // by font size in tenths
    };
    Measured& measured(const TextObject& object);
    std::unordered_map<const TextObject*, Measured> m_objects;
};

// Whether the text is drawn as a number (see TextMeasure::fittedNumber).
bool drawnAsNumber(const TextObject& object, const QString& text);

// The width in millimetres of the text on one line in the font.
double singleLineWidth(const TextFont& font, const QString& text);

// A rich text laid out at 96 units per inch for the given width in millimetres.
void layoutRichText(QTextDocument& doc, const QString& html, double widthMm);
double richTextHeight(const RichTextObject& object, const QString& html);
// Millimetres per layout unit of layoutRichText.
inline constexpr double RichTextUnitMm = 25.4 / 96.0;

} // namespace report
