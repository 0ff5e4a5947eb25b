#include "platform/report/designer/DesignLayout.h"

#include <cmath>

namespace report::designer {

void DesignLayout::compute(const ReportPage& page, double pxPerMm) {
    m_pxPerMm = pxPerMm;
    const QSizeF paper = page.orientedSize() * pxPerMm;
    m_bodyLeft = Gap + page.margins.left() * pxPerMm;
    const double width = (page.orientedSize().width() - page.margins.left() - page.margins.right()) * pxPerMm;
    double y = Gap + page.margins.top() * pxPerMm;
    m_bands.clear();
    for (const Band& band : page.bands) {
        BandBox box;
        box.caption = QRectF(m_bodyLeft, y, width, CaptionHeight);
        y += CaptionHeight;
        box.body = QRectF(m_bodyLeft, y, width, std::max(0.0, band.height) * pxPerMm);
        y += box.body.height();
        m_bands.push_back(box);
    }
    const double height = std::max(paper.height(), y - Gap + page.margins.bottom() * pxPerMm);
    m_paper = QRectF(Gap, Gap, paper.width(), height);
    m_canvas = QSizeF(paper.width() + 2 * Gap, height + 2 * Gap);
}

QRectF DesignLayout::toCanvas(int band, const QRectF& mm) const {
    const QPointF origin = m_bands[size_t(band)].body.topLeft();
    return {origin.x() + mm.x() * m_pxPerMm, origin.y() + mm.y() * m_pxPerMm, mm.width() * m_pxPerMm,
            mm.height() * m_pxPerMm};
}

QPointF DesignLayout::toMm(int band, const QPointF& canvas) const {
    const QPointF origin = m_bands[size_t(band)].body.topLeft();
    return (canvas - origin) / m_pxPerMm;
}

int DesignLayout::bandAt(const QPointF& canvas) const {
    for (size_t i = 0; i < m_bands.size(); ++i) {
        const double bottom =
            i + 1 < m_bands.size() ? m_bands[i + 1].caption.top() : m_bands[i].body.bottom() + 4;
        if (canvas.y() >= m_bands[i].caption.top() && canvas.y() < bottom)
            return int(i);
    }
    return -1;
}

int DesignLayout::bandEdgeAt(const QPointF& canvas, double reach) const {
    for (size_t i = 0; i < m_bands.size(); ++i) {
        const QRectF& body = m_bands[i].body;
        if (std::abs(canvas.y() - body.bottom()) <= reach && canvas.x() >= body.left() - reach &&
            canvas.x() <= body.right() + reach)
            return int(i);
    }
    return -1;
}

} // namespace report::designer
