#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/TextObject.h"

class QPainter;

namespace report {

class DrawnGlyphs;

// Draws prepared pages with a QPainter on any device: millimetres become device pixels at `pxPerMm`, and
// fonts take their point sizes from the device's resolution. With `glyphs` it learns the glyphs of the texts
// it draws, in the order it draws them.
class PagePainter {
public:
    explicit PagePainter(QPainter& painter, double pxPerMm, DrawnGlyphs* glyphs = nullptr);

    void paintPage(const PreparedPage& page);
    void paintItem(const PreparedItem& item);

private:
    QRectF toDevice(const QRectF& mm) const;
    double pointsToPixels(double points) const;
    void paintFill(const ReportObject& o, const QRectF& r);
    void paintFrame(const ReportObject& o, const QRectF& r);
    void paintText(const PreparedItem& item, const QRectF& r);
    void paintLine(const PreparedItem& item, const QRectF& r);
    void paintPicture(const PreparedItem& item, const QRectF& r);
    void paintRichText(const PreparedItem& item, const QRectF& r);
    void paintCheckBox(const PreparedItem& item, const QRectF& r);

    QPainter& m_painter;
    double m_pxPerMm;
    DrawnGlyphs* m_glyphs;
    TextFont m_font; // the font last given to the painter
    QFont m_qfont;
    bool m_fontSet = false;
};

} // namespace report
