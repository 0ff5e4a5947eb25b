#include "platform/report/PagePainter.h"

#include "platform/report/BarcodePainter.h"
#include "platform/report/CheckBoxObject.h"
#include "platform/report/DrawnGlyphs.h"
#include "platform/report/LineObject.h"
#include "platform/report/PictureObject.h"
#include "platform/report/RectFill.h"
#include "platform/report/TextItemRecorder.h"
#include "platform/report/TextMetrics.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include <cmath>

namespace report {

PagePainter::PagePainter(QPainter& painter, double pxPerMm, DrawnGlyphs* glyphs)
    : m_painter(painter), m_pxPerMm(pxPerMm), m_glyphs(glyphs),
      m_framesWait(painter.paintEngine() && !painter.paintEngine()->isExtended()) {}

QRectF PagePainter::toDevice(const QRectF& mm) const {
    return {mm.x() * m_pxPerMm, mm.y() * m_pxPerMm, mm.width() * m_pxPerMm, mm.height() * m_pxPerMm};
}

double PagePainter::pointsToPixels(double points) const {
    return points * 25.4 / 72.0 * m_pxPerMm;
}

void PagePainter::paintPage(const PreparedPage& page) {
    for (const PreparedItem& item : page.items)
        drawItem(item);
    fillWaitingFrames();
}

void PagePainter::paintItem(const PreparedItem& item) {
    drawItem(item);
    fillWaitingFrames();
}

bool PagePainter::keepsFramesWaiting(const PreparedItem& item) const {
    const ReportObject& o = *item.object;
    if (o.fill.isValid())
        return false;
    switch (o.kind()) {
    case ObjectKind::Text:
        return item.content.isEmpty() || static_cast<const TextObject&>(o).font.color == m_framesColor;
    case ObjectKind::CheckBox:
        return !checkBoxTicked(item) || static_cast<const CheckBoxObject&>(o).color == m_framesColor;
    default:
        return false;
    }
}

void PagePainter::fillWaitingFrames() {
    if (!m_frameSides.isEmpty()) {
        const std::vector<QRectF> area = m_frameSides.take();
        fillRects(m_painter, area.data(), int(area.size()), m_framesColor);
    }
    for (const WaitingMarks& marks : m_marks)
        m_painter.strokePath(marks.path, markPen(m_framesColor, marks.width));
    m_marks.clear();
}

void PagePainter::drawItem(const PreparedItem& item) {
    if (framesWaiting() && !keepsFramesWaiting(item))
        fillWaitingFrames();
    const ReportObject& o = *item.object;
    const QRectF r = toDevice(item.rect);
    paintFill(o, r);
    switch (o.kind()) {
    case ObjectKind::Text:
        paintText(item, r);
        break;
    case ObjectKind::Line:
        paintLine(item, r);
        break;
    case ObjectKind::Picture:
        paintPicture(item, r);
        break;
    case ObjectKind::Barcode:
        paintBarcode(m_painter, r, static_cast<const BarcodeObject&>(o), item.content, m_glyphs);
        break;
    case ObjectKind::RichText:
        paintRichText(item, r);
        break;
    case ObjectKind::CheckBox:
        paintCheckBox(item, r);
        break;
    }
    paintFrame(o, r);
}

void PagePainter::paintFill(const ReportObject& o, const QRectF& r) {
    if (o.fill.isValid())
        m_painter.fillRect(r, o.fill);
}

void PagePainter::paintFrame(const ReportObject& o, const QRectF& r) {
    if (!o.frame.sides)
        return;
    const double w = pointsToPixels(o.frame.width);
    if (m_framesWait) {
        waitFrame(o, r, w);
        return;
    }
    // Each side is a line with square ends, filled as the rectangle it covers: the same picture as a stroked
    // line, at a fraction of the cost of stroking. Left and right fit between top and bottom, so that no
    // corner is covered twice.
    const double h = w / 2;
    const int sides = o.frame.sides;
    const double top = sides & Frame::Top ? r.top() + h : r.top() - h;
    const double bottom = sides & Frame::Bottom ? r.bottom() - h : r.bottom() + h;
    const struct {
        int side;
        QRectF area;
    } areas[] = {{Frame::Top, QRectF(r.left() - h, r.top() - h, r.width() + w, w)},
                 {Frame::Bottom, QRectF(r.left() - h, r.bottom() - h, r.width() + w, w)},
                 {Frame::Left, QRectF(r.left() - h, top, w, bottom - top)},
                 {Frame::Right, QRectF(r.right() - h, top, w, bottom - top)}};
    QRectF drawn[4];
    int count = 0;
    for (const auto& a : areas)
        if ((sides & a.side) && a.area.height() > 0)
            drawn[count++] = a.area;
    fillRects(m_painter, drawn, count, o.frame.color);
}

void PagePainter::waitFrame(const ReportObject& o, const QRectF& exact, double exactWidth) {
    if (exactWidth <= 0)
        return;
    if (framesWaiting() && o.frame.color != m_framesColor)
        fillWaitingFrames();
    m_framesColor = o.frame.color;
    // On a device as fine as a page description's, whole device pixels are far finer than any line drawn;
    // there they are written in a few digits instead of ten.
    const QRectF r(QPointF(std::round(exact.left()), std::round(exact.top())),
                   QPointF(std::round(exact.right()), std::round(exact.bottom())));
    const double w = std::max(1.0, std::round(exactWidth)), h = w / 2;
    const int sides = o.frame.sides;
    // Filled together the sides are one area, where corners covered twice are covered once: left and right
    // run the frame's whole height, so that they continue those of the frames above and below.
    if (sides == Frame::All && r.width() > w && r.height() > w) {
        m_frameSides.addBox(r, w);
        return;
    }
    if (sides & Frame::Top)
        m_frameSides.addAcross(QRectF(r.left() - h, r.top() - h, r.width() + w, w));
    if (sides & Frame::Bottom)
        m_frameSides.addAcross(QRectF(r.left() - h, r.bottom() - h, r.width() + w, w));
    if (sides & Frame::Left)
        m_frameSides.addDown(QRectF(r.left() - h, r.top() - h, w, r.height() + w));
    if (sides & Frame::Right)
        m_frameSides.addDown(QRectF(r.right() - h, r.top() - h, w, r.height() + w));
}

void PagePainter::paintText(const PreparedItem& item, const QRectF& r) {
    if (item.content.isEmpty())
        return;
    const auto& text = static_cast<const TextObject&>(*item.object);
    if (!m_fontSet || !(text.font == m_font)) {
        m_font = text.font;
        m_fontSet = true;
        m_qfont = m_font.toFont();
        m_painter.setFont(m_qfont);
    }
    m_painter.setPen(text.font.color);
    const QRectF inner =
        r.adjusted(TextGapX * m_pxPerMm, TextGapY * m_pxPerMm, -TextGapX * m_pxPerMm, -TextGapY * m_pxPerMm);
    const int flags = textFlags(text);
    m_painter.drawText(inner, flags, item.content);
    if (!m_glyphs)
        return;
    if (DrawnGlyphs::isPlainText(item.content))
        m_glyphs->addDrawnText(item.content, m_qfont, flags & Qt::TextSingleLine);
    else
        learnFromRecording([&](QPainter& recording) {
            recording.setFont(m_qfont);
            recording.drawText(inner, flags, item.content);
        });
}

void PagePainter::paintLine(const PreparedItem& item, const QRectF& r) {
    const auto& line = static_cast<const LineObject&>(*item.object);
    m_painter.setPen(QPen(line.color, pointsToPixels(line.lineWidth), Qt::SolidLine, Qt::SquareCap));
    m_painter.drawLine(r.topLeft(), r.bottomRight());
}

void PagePainter::paintPicture(const PreparedItem& item, const QRectF& r) {
    const auto& picture = static_cast<const PictureObject&>(*item.object);
    if (picture.image.isNull())
        return;
    QRectF target = r;
    if (picture.keepAspectRatio) {
        QSizeF s = picture.image.size();
        s.scale(r.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(), s);
        target.moveCenter(r.center());
    }
    m_painter.drawImage(target, picture.image);
}

namespace {

void drawRichText(QPainter& painter, QTextDocument& doc, const QRectF& r, double pxPerMm) {
    const double scale = RichTextUnitMm * pxPerMm;
    painter.save();
    painter.translate(r.left() + TextGapX * pxPerMm, r.top() + TextGapY * pxPerMm);
    painter.scale(scale, scale);
    doc.drawContents(&painter, QRectF(0, 0, doc.textWidth(), (r.height() - 2 * TextGapY * pxPerMm) / scale));
    painter.restore();
}

} // namespace

void PagePainter::paintRichText(const PreparedItem& item, const QRectF& r) {
    QTextDocument doc;
    layoutRichText(doc, item.content, item.rect.width() - 2 * TextGapX);
    drawRichText(m_painter, doc, r, m_pxPerMm);
    if (m_glyphs)
        learnFromRecording([&](QPainter& recording) { drawRichText(recording, doc, r, m_pxPerMm); });
}

void PagePainter::learnFromRecording(const std::function<void(QPainter&)>& draw) {
    const QPaintDevice& device = *m_painter.device();
    TextItemRecorder recorder(QSize(device.width(), device.height()), device.logicalDpiY());
    QPainter recording(&recorder);
    draw(recording);
    recording.end();
    for (const DrawnTextItem& drawn : recorder.items())
        m_glyphs->add(drawn.text, drawn.font);
}

bool PagePainter::checkBoxTicked(const PreparedItem& item) {
    return item.content == QLatin1String("1");
}

void PagePainter::paintCheckBox(const PreparedItem& item, const QRectF& r) {
    if (!checkBoxTicked(item))
        return;
    const auto& box = static_cast<const CheckBoxObject&>(*item.object);
    const double side = std::min(r.width(), r.height());
    QRectF sq(0, 0, side, side);
    sq.moveCenter(r.center());
    const QRectF m = sq.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
    const double width = side * 0.1;
    // Marks of the waiting frames' colour wait with them, those of one width to be stroked as one path; like
    // the frames, they then lie on whole device pixels.
    const bool waits = m_framesWait && (!framesWaiting() || box.color == m_framesColor);
    const auto at = [waits](double x, double y) {
        return waits ? QPointF(std::round(x), std::round(y)) : QPointF(x, y);
    };
    QPainterPath mark;
    if (box.mark == CheckBoxObject::Mark::Cross) {
        mark.moveTo(at(m.left(), m.top()));
        mark.lineTo(at(m.right(), m.bottom()));
        mark.moveTo(at(m.left(), m.bottom()));
        mark.lineTo(at(m.right(), m.top()));
    } else {
        mark.moveTo(at(m.left(), m.center().y()));
        mark.lineTo(at(m.left() + m.width() * 0.4, m.bottom()));
        mark.lineTo(at(m.right(), m.top()));
    }
    if (waits) {
        m_framesColor = box.color;
        const auto same = std::find_if(m_marks.begin(), m_marks.end(),
                                       [&](const WaitingMarks& w) { return w.width == width; });
        if (same == m_marks.end())
            m_marks.push_back({width, mark});
        else
            same->path.addPath(mark);
        return;
    }
    m_painter.setPen(markPen(box.color, width));
    if (box.mark == CheckBoxObject::Mark::Cross) {
        m_painter.drawLine(m.topLeft(), m.bottomRight());
        m_painter.drawLine(m.bottomLeft(), m.topRight());
        return;
    }
    m_painter.strokePath(mark, m_painter.pen());
}

QPen PagePainter::markPen(const QColor& color, double width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace report
