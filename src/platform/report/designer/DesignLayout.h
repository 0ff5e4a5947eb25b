#pragma once

#include "platform/report/ReportPage.h"

#include <QRectF>

#include <vector>

namespace report::designer {

// Where a page and its bands stand on the canvas, in canvas pixels: the paper at true size, and the bands
// stacked from the top margin, each under a caption strip of its own.
class DesignLayout {
public:
    static constexpr double CaptionHeight = 18; // pixels
    static constexpr double Gap = 24;           // pixels around the paper

    struct BandBox {
        QRectF caption;
        QRectF body;
    };

    void compute(const ReportPage& page, double pxPerMm);

    double pxPerMm() const { return m_pxPerMm; }
    QRectF paper() const { return m_paper; }
    QSizeF canvasSize() const { return m_canvas; }
    const std::vector<BandBox>& bands() const { return m_bands; }
    // The left edge of the printable area, where every band begins.
    double bodyLeft() const { return m_bodyLeft; }

    // A band's rectangle in millimetres (relative to the band) on the canvas, and back.
    QRectF toCanvas(int band, const QRectF& mm) const;
    QPointF toMm(int band, const QPointF& canvas) const;
    // The band whose caption or body holds the point (bodies reach down to the next caption), or -1.
    int bandAt(const QPointF& canvas) const;
    // The band whose body's bottom edge is within `reach` pixels of the point, or -1.
    int bandEdgeAt(const QPointF& canvas, double reach) const;

private:
    double m_pxPerMm = 1;
    QRectF m_paper;
    QSizeF m_canvas;
    double m_bodyLeft = 0;
    std::vector<BandBox> m_bands;
};

} // namespace report::designer
