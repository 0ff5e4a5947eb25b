#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/TextObject.h"

class QPainter;

namespace report {

// Draws prepared pages with a QPainter on any device: millimetres become device pixels at `pxPerMm`, and
// fonts take their point sizes from the device's resolution.
class PagePainter {
public:
    explicit PagePainter(QPainter& painter, double pxPerMm);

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
    TextFont m_font; // the font last given to the painter
    bool m_fontSet = false;
};

} // namespace report
