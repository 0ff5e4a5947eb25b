#pragma once

#include "platform/report/FrameSides.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/TextObject.h"

#include <QPainterPath>
#include <QPen>

#include <functional>
#include <vector>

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
    void drawItem(const PreparedItem& item);
    // Whether the frames waiting may still wait while the item is drawn: the item puts nothing on the page
    // but texts or marks of their colour.
    bool keepsFramesWaiting(const PreparedItem& item) const;
    static bool checkBoxTicked(const PreparedItem& item);
    void fillWaitingFrames();
    bool framesWaiting() const { return !m_frameSides.isEmpty() || !m_marks.empty(); }
    // Learns the glyphs of the runs that the drawing hands a device like the painter's, as the painter would
    // get them (for texts that learning them as drawn lines would not give alike).
    void learnFromRecording(const std::function<void(QPainter&)>& draw);
    QRectF toDevice(const QRectF& mm) const;
    double pointsToPixels(double points) const;
    void paintFill(const ReportObject& o, const QRectF& r);
    void paintFrame(const ReportObject& o, const QRectF& r);
    void waitFrame(const ReportObject& o, const QRectF& exact, double exactWidth);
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
    // On an engine that writes a page description, frames of one colour wait to be filled together while
    // only texts of that colour are drawn: the picture is the same, as either lies over the other alike.
    const bool m_framesWait;
    static QPen markPen(const QColor& color, double width);
    QColor m_framesColor;
    FrameSides m_frameSides;
    // The marks of check boxes waiting with the frames, by the width of their lines.
    struct WaitingMarks {
        double width;
        QPainterPath path;
    };
    std::vector<WaitingMarks> m_marks;
};

} // namespace report
