/*
 * Captures the text a QPainter sends to a device. The painter asks the device for its engine and
 * its metrics; the engine accepts each begin and end, ignores shapes and images, and appends text
 * runs to a list that items() exposes. The list is not cleared between paint sessions, so several
 * on one recorder add up.
 */
#include "platform/report/TextItemRecorder.h"

#include <QPaintEngine>

namespace report {

class TextItemRecorder::Engine final : public QPaintEngine {
public:
    // Claiming all features makes the painter leave transformations to the engine, which is why
    // drawTextItem() maps the position itself.
    Engine() : QPaintEngine(AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }

    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        // A run 30 wide at (10, 20), under a shift of 5 to the right, is kept with left 15, right
        // 45 and baseline 20.
        const QPointF at = state ? state->transform().map(p) : p;
        items.push_back({item.text(), item.font(), at.x(), at.x() + item.width(), at.y()});
    }

    // Everything but text is left undrawn.
    void drawRects(const QRect*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}

    std::vector<DrawnTextItem> items;
};

TextItemRecorder::TextItemRecorder(QSize pixels, int dpi)
    : m_engine(std::make_unique<Engine>()), m_pixels(pixels), m_dpi(dpi) {}

// Defined here because unique_ptr needs the complete Engine to delete it, and the header only
// declares that class.
TextItemRecorder::~TextItemRecorder() = default;

QPaintEngine* TextItemRecorder::paintEngine() const {
    return m_engine.get();
}

const std::vector<DrawnTextItem>& TextItemRecorder::items() const {
    return m_engine->items;
}

int TextItemRecorder::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return m_pixels.width();
    case PdmHeight:
        return m_pixels.height();
    case PdmWidthMM:
        // 2,480 pixels at 300 dpi are 209.97 mm, reported as 210.
        return qRound(m_pixels.width() * 25.4 / m_dpi);
    case PdmHeightMM:
        return qRound(m_pixels.height() * 25.4 / m_dpi);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // The ratio of 1 in the scaled integer form that Qt uses for fractional ratios.
        return int(devicePixelRatioFScale());
    }
    return 0;
}

} // namespace report
