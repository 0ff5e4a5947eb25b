/*
 * Measures text and rich text in millimetres and shrinks numbers too wide for their cell. Plain
 * text is measured in dots on a 1200 dpi device and converted back; rich text is laid out by a
 * QTextDocument at 96 dpi. TextMeasure keeps metrics, heights and fitted copies for each object,
 * and behind it a memo shared by the whole program keeps heights by font, width, flags and text.
 */
#include "platform/report/TextMetrics.h"

#include "platform/report/FontMemo.h"
#include "platform/report/ShownNumber.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr double MeasureDpi = 1200;

// A paint device at the resolution of the PDF output, so that measured and drawn widths agree.
const QPaintDevice& measureDevice() {
    // Only the resolution of this image is used, so one pixel is enough, and it is built once, on
    // the first call.
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_Mono);
        // Qt wants dots per metre: 1200 / 0.0254 rounds to 47244.
        img.setDotsPerMeterX(qRound(MeasureDpi / 0.0254));
        img.setDotsPerMeterY(qRound(MeasureDpi / 0.0254));
        return img;
    }();
    return device;
}

// A fixed 96 dpi keeps the layout of rich text independent of the screen it runs on.
const QPaintDevice& richTextDevice() {
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_Mono);
        img.setDotsPerMeterX(qRound(96 / 0.0254));
        img.setDotsPerMeterY(qRound(96 / 0.0254));
        return img;
    }();
    return device;
}

QFontMetricsF measureMetrics(const TextObject& object) {
    return QFontMetricsF(object.font.toFont(), &measureDevice());
}

double measureWidth(const TextObject& object) {
    // A cell narrower than its two gaps would give a negative width; it counts as 0.
    return std::max(0.0, object.rect.width() - 2 * TextGapX) * (MeasureDpi / 25.4);
}

double measuredHeight(const QFontMetricsF& fm, const TextObject& object, const QString& text) {
    // The box is practically endless downwards, and only the height of the result is used, so
    // vertical alignment has no effect on it.
    const QRectF box = fm.boundingRect(QRectF(0, 0, measureWidth(object), 1e7), textFlags(object), text);
    return box.height() / (MeasureDpi / 25.4) + 2 * TextGapY;
}

// What a height depends on beside the text: the font, the width and the flags.
QString measureKey(const TextObject& object) {
    const QFont font = object.font.toFont();
    // Seventeen digits tell any two different doubles apart, so cells of almost equal width do not
    // share a height.
    return font.families().join(u',') + u'|' + font.toString() + u'|' +
           QString::number(measureWidth(object), 'g', 17) + u'|' + QString::number(textFlags(object));
}

// The heights measured by every preparation.
FontMemo<double>& heightMemo() {
    static FontMemo<double> memo;
    return memo;
}

} // namespace

// Without word wrap the text is kept on a single line, where Qt treats line breaks as spaces.
int textFlags(const TextObject& object) {
    return int(object.alignment) | (object.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

double textHeight(const TextObject& object, const QString& text) {
    return measuredHeight(measureMetrics(object), object, text);
}

// Entries are keyed by the object's address and never refreshed here, so an object must stay alive
// and unchanged while this TextMeasure is used for it.
TextMeasure::Measured& TextMeasure::measured(const TextObject& object) {
    auto it = m_objects.find(&object);
    if (it == m_objects.end())
        it = m_objects.emplace(&object, Measured{measureMetrics(object), measureKey(object), {}, {}}).first;
    return it->second;
}

double TextMeasure::height(const TextObject& object, const QString& text) {
    Measured& m = measured(object);
    const auto known = m.heights.constFind(text);
    if (known != m.heights.constEnd())
        return *known;
    // A height missing from the object's own cache is looked up in the shared memo and measured
    // only if that fails; either way it ends up in both.
    const std::optional<double> before = heightMemo().find(m.key, text);
    const double h = before ? *before : measuredHeight(m.metrics, object, text);
    if (!before)
        heightMemo().insert(m.key, text, h);
    m.heights.insert(text, h);
    return h;
}

bool drawnAsNumber(const TextObject& object, const QString& text) {
    if (text.isEmpty() || text.contains(u'\n'))
        return false;
    // With a number format any non-empty single line counts, even one without digits. Otherwise
    // the cheap search for a digit comes first and spares most words the parsing.
    if (object.format.kind == DisplayFormat::Kind::Number)
        return true;
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }) &&
           shownNumber(text, object.format).has_value();
}

double singleLineWidth(const TextFont& font, const QString& text) {
    const QFontMetricsF fm(font.toFont(), &measureDevice());
    return fm.horizontalAdvance(text) / (MeasureDpi / 25.4);
}

std::shared_ptr<const TextObject> TextMeasure::fittedNumber(const TextObject& object, const QString& text) {
    if (!drawnAsNumber(object, text))
        return nullptr;
    // Devices of other resolutions place the glyphs a little wider or narrower: a number keeps a fiftieth
    // of the cell to spare.
    const double fittedRoom = std::max(0.0, object.rect.width() - 2 * TextGapX) * 0.98;
    Measured& m = measured(object);
    const double width = m.metrics.horizontalAdvance(text) / (MeasureDpi / 25.4);
    if (width <= fittedRoom)
        return nullptr;
    // Widths grow with the size all but in proportion; the first size tried is that proportion's, and
    // smaller ones follow until the text fits.
    int tenths = std::max(1, int(std::floor(object.font.size * 10 * fittedRoom / width)));
    TextFont font = object.font;
    for (font.size = tenths / 10.0; tenths > 1 && singleLineWidth(font, text) > fittedRoom;
         font.size = tenths / 10.0)
        --tenths;
    // Texts that need the same size share one copy of the object, made on first use.
    std::shared_ptr<const TextObject>& fitted = m.fitted[tenths];
    if (!fitted) {
        auto copy = std::make_shared<TextObject>(object);
        copy->font = font;
        copy->wordWrap = false;
        fitted = std::move(copy);
    }
    return fitted;
}

void layoutRichText(QTextDocument& doc, const QString& html, double widthMm) {
    // setPaintDevice() takes a non-const pointer, hence the cast.
    doc.documentLayout()->setPaintDevice(const_cast<QPaintDevice*>(&richTextDevice()));
    doc.setDocumentMargin(0);
    // Set before the HTML, so that text naming no font of its own gets the report's default one.
    doc.setDefaultFont(TextFont().toFont());
    doc.setHtml(html);
    doc.setTextWidth(widthMm / RichTextUnitMm);
}

double richTextHeight(const RichTextObject& object, const QString& html) {
    QTextDocument doc;
    // The gaps are taken off the width before layout and added to the height after it, as for
    // plain text.
    layoutRichText(doc, html, object.rect.width() - 2 * TextGapX);
    return doc.size().height() * RichTextUnitMm + 2 * TextGapY;
}

} // namespace report
