#include "platform/report/PagePainter.h"
#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/DesignCatalog.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>

namespace report::designer {

namespace {

const QColor MarginColor(0xb8, 0xc4, 0xd0);
const QColor GridColor(0xc8, 0xcc, 0xd0);
const QColor OutlineColor(0xc4, 0xcc, 0xd4);
const QColor SelectionColor(0x1e, 0x6f, 0xd9);

const struct {
    BandType type;
    QColor color;
} CaptionColors[] = {
    {BandType::ReportTitle, QColor(0xf1, 0xe2, 0xc0)}, {BandType::Summary, QColor(0xf1, 0xe2, 0xc0)},
    {BandType::PageHeader, QColor(0xd5, 0xe2, 0xf2)},  {BandType::PageFooter, QColor(0xd5, 0xe2, 0xf2)},
    {BandType::GroupHeader, QColor(0xd6, 0xec, 0xd6)}, {BandType::GroupFooter, QColor(0xd6, 0xec, 0xd6)},
    {BandType::MasterData, QColor(0xf2, 0xdb, 0xdb)},
};

QColor captionColor(BandType type) {
    for (const auto& c : CaptionColors)
        if (c.type == type)
            return c.color;
    return Qt::lightGray;
}

QString captionText(const Band& band) {
    QString text = QString::fromUtf8(bandKind(band.type).caption) + QStringLiteral("：") + band.name;
    if (band.type == BandType::MasterData)
        text += band.dataSet.isEmpty() ? QStringLiteral("（无数据集，打印一次）")
                                       : QStringLiteral("（数据集 %1）").arg(band.dataSet);
    else if (band.type == BandType::GroupHeader && !band.condition.isEmpty())
        text += QStringLiteral("（分组条件 %1）").arg(band.condition);
    return text;
}

// A field of a data set, as an expression names it: frxDBDataset1."客户名称" or <frxDBDataset1."客户名称">.
const QRegularExpression FieldReference(QStringLiteral(R"re(<?\b\w+\s*\.\s*"([^"]*)"\s*>?)re"),
                                        QRegularExpression::UseUnicodePropertiesOption);

// What an object shows while it is designed: texts as written with each field by its name alone (its data
// set is the band's, and the property panel shows it in full); a barcode whose data is an expression shows
// sample digits; a check box shows its mark.
QString designContent(const ReportObject& o) {
    switch (o.kind()) {
    case ObjectKind::Text:
    case ObjectKind::RichText:
        return QString(o.content()).replace(FieldReference, QStringLiteral("\\1"));
    case ObjectKind::Barcode:
        return o.content().contains(QLatin1Char('[')) || o.content().isEmpty()
                   ? QStringLiteral("123456789012")
                   : o.content();
    case ObjectKind::CheckBox:
        return QStringLiteral("1");
    default:
        return o.content();
    }
}

// A rectangle's outline one pixel wide, as four filled strips: a solid fill of whole pixels is the cheapest
// thing the raster engine draws, where a stroked rectangle costs as much as a short text.
void drawHairline(QPainter& p, const QRect& r, const QColor& color) {
    if (r.isEmpty())
        return;
    p.fillRect(r.left(), r.top(), r.width(), 1, color);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, color);
    p.fillRect(r.left(), r.top() + 1, 1, r.height() - 2, color);
    p.fillRect(r.right(), r.top() + 1, 1, r.height() - 2, color);
}

// A shared pointer that does not own the object, for the painter.
std::shared_ptr<const ReportObject> borrowed(const ReportObject& o) {
    return std::shared_ptr<const ReportObject>(std::shared_ptr<const ReportObject>(), &o);
}

} // namespace

void DesignCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect exposed = event->rect();
    // The ground around the paper, then the paper: each pixel is filled once.
    for (const QRect& r : QRegion(exposed).subtracted(QRegion(m_layout.paper().toAlignedRect())))
        p.fillRect(r, GroundColor);
    paintPaper(p, exposed);
    for (int i = 0; i < int(m_layout.bands().size()); ++i)
        paintBand(p, i, exposed);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    m_lastPaintedObjects = paintObjects(p, exposed);
    p.setRenderHint(QPainter::Antialiasing, false);
    paintSelection(p);
    if (m_drag == Drag::Rubber || m_drag == Drag::Insert) {
        p.setPen(QPen(SelectionColor, 1, Qt::DashLine));
        p.setBrush(QColor(0x1e, 0x6f, 0xd9, 0x20));
        p.drawRect(m_rubber.normalized());
    }
    m_lastPaintRegion = event->region();
}

void DesignCanvas::paintPaper(QPainter& p, const QRect& exposed) const {
    const QRectF paper = m_layout.paper();
    if (!paper.adjusted(0, 0, 4, 4).intersects(exposed))
        return;
    const QColor shadow(0x60, 0x64, 0x68);
    p.fillRect(QRectF(paper.right(), paper.top() + 3, 3, paper.height()), shadow);
    p.fillRect(QRectF(paper.left() + 3, paper.bottom(), paper.width(), 3), shadow);
    p.fillRect(paper.intersected(QRectF(exposed)), Qt::white);
    const ReportPage& page = m_doc.page();
    const double px = m_layout.pxPerMm();
    const QRectF printable = paper.adjusted(page.margins.left() * px, page.margins.top() * px,
                                            -page.margins.right() * px, -page.margins.bottom() * px);
    drawHairline(p, printable.toRect(), MarginColor);
}

void DesignCanvas::paintBand(QPainter& p, int index, const QRect& exposed) const {
    const Band& band = m_doc.page().bands[size_t(index)];
    const DesignLayout::BandBox& box = m_layout.bands()[size_t(index)];
    if (box.caption.intersects(exposed)) {
        const bool selected = m_doc.selectedBand() == index;
        p.fillRect(box.caption, selected ? captionColor(band.type).darker(118) : captionColor(band.type));
        p.setPen(selected ? SelectionColor : QColor(0x40, 0x48, 0x50));
        p.drawText(box.caption.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   captionText(band));
    }
    if (box.body.adjusted(0, 0, 0, 1).intersects(exposed)) {
        paintGrid(p, box.body, exposed);
        const QRect body = box.body.toRect();
        p.fillRect(body.left(), body.bottom(), body.width(), 1, MarginColor);
    }
}

void DesignCanvas::paintGrid(QPainter& p, const QRectF& body, const QRect& exposed) const {
    if (!m_snap)
        return;
    // Dots at the grid step, or at a multiple of it where the step is too fine to see.
    double step = m_gridStep * m_layout.pxPerMm();
    while (step > 0 && step < 8)
        step *= 5;
    if (step <= 0)
        return;
    const QRectF area = body.intersected(QRectF(exposed));
    QPolygonF dots;
    const double firstX = body.left() + std::ceil((area.left() - body.left()) / step) * step;
    const double firstY = body.top() + std::ceil((area.top() - body.top()) / step) * step;
    for (double y = firstY; y <= area.bottom(); y += step)
        for (double x = firstX; x <= area.right(); x += step)
            dots << QPointF(x, y);
    p.setPen(QPen(GridColor, 1));
    p.drawPoints(dots);
}

int DesignCanvas::paintObjects(QPainter& p, const QRect& exposed) {
    // One painter for all objects, so that a font is set up only when it changes (no save and restore per
    // object, which would drop the painter's font).
    PagePainter painter(p, m_layout.pxPerMm());
    int painted = 0;
    std::vector<QRect> outlines;
    const auto& bands = m_doc.page().bands;
    for (int b = 0; b < int(bands.size()); ++b) {
        const QPointF origin = m_layout.bands()[size_t(b)].body.topLeft();
        p.translate(origin);
        for (const auto& o : bands[size_t(b)].objects) {
            const QRect shown = paintedRect(b, *o);
            m_shown.insert(o.get(), shown);
            if (!shown.intersects(exposed))
                continue;
            ++painted;
            p.setOpacity(o->visible ? 1.0 : 0.45);
            painter.paintItem({borrowed(*o), o->rect, designContent(*o)});
            // An object without a frame shows its bounds as a light hairline.
            if (!o->frame.sides && o->kind() != ObjectKind::Line)
                outlines.push_back(objectCanvasRect(b, *o).toRect());
        }
        p.translate(-origin);
    }
    p.setOpacity(1.0);
    for (const QRect& r : outlines)
        drawHairline(p, r, OutlineColor);
    return painted;
}

void DesignCanvas::paintSelection(QPainter& p) const {
    for (const ReportObject* o : m_doc.selection()) {
        const ObjectPlace place = m_doc.placeOf(o);
        if (!place.isValid() || place.page != m_doc.currentPageIndex())
            continue;
        if (o->kind() != ObjectKind::Line) {
            p.setPen(QPen(SelectionColor, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(objectCanvasRect(place.band, *o));
        }
        p.setPen(Qt::white);
        p.setBrush(SelectionColor);
        for (const QRectF& h : handleRects(*o))
            p.drawRect(h);
    }
}

} // namespace report::designer
