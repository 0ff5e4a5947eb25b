#include "platform/report/designer/DesignCanvas.h"

#include "platform/report/TextObject.h"
#include "platform/report/designer/DesignCatalog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <cmath>

namespace report::designer {

namespace {

constexpr double ScreenDpi = 96;
constexpr double HandleSize = 6;
constexpr double EdgeReach = 3;
constexpr double FineStep = 0.1; // millimetres, an arrow key without Shift
constexpr int KeyMoveMerge = 1;
constexpr int KeyResizeMerge = 2;

// Which edges a resize handle moves: handles go clockwise from the top left corner.
struct HandleEdges {
    bool left, top, right, bottom;
};
const HandleEdges Handles[] = {{true, true, false, false}, {false, true, false, false},
                               {false, true, true, false}, {false, false, true, false},
                               {false, false, true, true}, {false, false, false, true},
                               {true, false, false, true}, {true, false, false, false}};
const Qt::CursorShape HandleCursors[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
                                         Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                         Qt::SizeBDiagCursor, Qt::SizeHorCursor};

QString mmText(double v) {
    return QString::number(v, 'f', 1);
}

double distanceToSegment(const QPointF& p, const QLineF& line) {
    const QPointF d = line.p2() - line.p1();
    const double len2 = d.x() * d.x() + d.y() * d.y();
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - line.p1(), d) / len2, 0.0, 1.0) : 0.0;
    return QLineF(p, line.p1() + t * d).length();
}

} // namespace

DesignCanvas::DesignCanvas(DesignDocument& doc, QWidget* parent) : QWidget(parent), m_doc(doc) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_doc, &DesignDocument::structureChanged, this, &DesignCanvas::relayout);
    connect(&m_doc, &DesignDocument::objectsChanged, this, &DesignCanvas::onObjectsChanged);
    connect(&m_doc, &DesignDocument::selectionChanged, this, &DesignCanvas::onSelectionChanged);
    relayout();
}

// --- zoom and grid ---

void DesignCanvas::setZoom(double zoom) {
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (std::abs(zoom - m_zoom) < 1e-9)
        return;
    m_zoom = zoom;
    relayout();
    emit zoomChanged(m_zoom);
}

double DesignCanvas::zoomForWidth(int width) const {
    const double paperMm = m_doc.page().orientedSize().width();
    return std::clamp((width - 2 * DesignLayout::Gap) / (paperMm * ScreenDpi / 25.4), MinZoom, MaxZoom);
}

void DesignCanvas::setSnapToGrid(bool on) {
    m_snap = on;
    update();
}

void DesignCanvas::setGridStep(double mm) {
    m_gridStep = std::max(0.1, mm);
    update();
}

void DesignCanvas::setInsertKind(std::optional<ObjectKind> kind) {
    m_insertKind = kind;
    setCursor(kind ? Qt::CrossCursor : Qt::ArrowCursor);
}

QSize DesignCanvas::sizeHint() const {
    return m_layout.canvasSize().toSize();
}

// --- layout and repainting ---

void DesignCanvas::relayout() {
    m_layout.compute(m_doc.page(), m_zoom * ScreenDpi / 25.4);
    ++m_layoutCount;
    m_shown.clear();
    resize(m_layout.canvasSize().toSize());
    updateGeometry();
    update();
    emit laidOut();
}

QRectF DesignCanvas::objectCanvasRect(int band, const ReportObject& object) const {
    return m_layout.toCanvas(band, object.rect);
}

QRect DesignCanvas::paintedRect(int band, const ReportObject& object) const {
    // Frames, line widths and handles reach a little beyond the rectangle.
    const double pad = HandleSize + std::max(object.frame.width, 1.0) * m_layout.pxPerMm() * 25.4 / 72 + 2;
    return objectCanvasRect(band, object).adjusted(-pad, -pad, pad, pad).toAlignedRect();
}

QRect DesignCanvas::objectRect(const ReportObject* object) const {
    const ObjectPlace place = m_doc.placeOf(object);
    if (!place.isValid() || place.page != m_doc.currentPageIndex())
        return {};
    return objectCanvasRect(place.band, *object).toAlignedRect();
}

QPoint DesignCanvas::canvasPoint(int band, const QPointF& mm) const {
    return (m_layout.bands()[size_t(band)].body.topLeft() + mm * m_layout.pxPerMm()).toPoint();
}

void DesignCanvas::updateObject(const ReportObject* object) {
    const ObjectPlace place = m_doc.placeOf(object);
    QRect area = m_shown.value(object);
    if (place.isValid() && place.page == m_doc.currentPageIndex()) {
        const QRect now = paintedRect(place.band, *object);
        area = area.united(now);
        m_shown.insert(object, now);
    }
    update(area);
}

void DesignCanvas::onObjectsChanged(const QList<const ReportObject*>& objects) {
    for (const ReportObject* o : objects)
        updateObject(o);
}

void DesignCanvas::onSelectionChanged() {
    // The area of the handles that go and of those that come, and the band captions (a band may be selected).
    update(m_selectionArea);
    m_selectionArea = QRect();
    for (const ReportObject* o : m_doc.selection()) {
        const ObjectPlace place = m_doc.placeOf(o);
        if (place.isValid() && place.page == m_doc.currentPageIndex())
            m_selectionArea = m_selectionArea.united(paintedRect(place.band, *o));
    }
    update(m_selectionArea);
    for (const DesignLayout::BandBox& box : m_layout.bands())
        update(box.caption.toAlignedRect());
}

// --- hits ---

std::vector<QRectF> DesignCanvas::handleRects(const ReportObject& object) const {
    const ObjectPlace place = m_doc.placeOf(&object);
    if (!place.isValid())
        return {};
    const QRectF r = objectCanvasRect(place.band, object);
    const QPointF points[] = {
        r.topLeft(),     {r.center().x(), r.top()},    r.topRight(),   {r.right(), r.center().y()},
        r.bottomRight(), {r.center().x(), r.bottom()}, r.bottomLeft(), {r.left(), r.center().y()}};
    std::vector<QRectF> out;
    for (int i = 0; i < 8; ++i) {
        // A line has its two ends only.
        if (object.kind() == ObjectKind::Line && i != 0 && i != 4) {
            out.emplace_back();
            continue;
        }
        out.emplace_back(points[i].x() - HandleSize / 2, points[i].y() - HandleSize / 2, HandleSize,
                         HandleSize);
    }
    return out;
}

int DesignCanvas::handleAt(const QPointF& pos, ReportObject** object) const {
    for (ReportObject* o : m_doc.selection()) {
        const std::vector<QRectF> handles = handleRects(*o);
        for (int i = 0; i < int(handles.size()); ++i)
            if (!handles[size_t(i)].isNull() && handles[size_t(i)].adjusted(-2, -2, 2, 2).contains(pos)) {
                *object = o;
                return i;
            }
    }
    return -1;
}

DesignCanvas::Hit DesignCanvas::objectAt(const QPointF& pos) const {
    const auto& bands = m_doc.page().bands;
    for (int b = int(bands.size()) - 1; b >= 0; --b) {
        const auto& objects = bands[size_t(b)].objects;
        for (int i = int(objects.size()) - 1; i >= 0; --i) {
            ReportObject* o = objects[size_t(i)].get();
            const QRectF r = objectCanvasRect(b, *o);
            const bool hit = o->kind() == ObjectKind::Line
                                 ? distanceToSegment(pos, QLineF(r.topLeft(), r.bottomRight())) <= 4
                                 : r.adjusted(-1, -1, 1, 1).contains(pos);
            if (hit)
                return {o, b};
        }
    }
    return {};
}

QList<ReportObject*> DesignCanvas::objectsIn(const QRectF& area) const {
    QList<ReportObject*> out;
    const auto& bands = m_doc.page().bands;
    for (int b = 0; b < int(bands.size()); ++b)
        for (const auto& o : bands[size_t(b)].objects)
            if (area.intersects(objectCanvasRect(b, *o).adjusted(-1, -1, 1, 1)))
                out << o.get();
    return out;
}

// --- mouse ---

void DesignCanvas::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    m_pressPos = m_lastPos = pos;
    m_pressBand = m_layout.bandAt(pos);
    if (m_insertKind) {
        if (m_pressBand >= 0)
            beginDrag(Drag::Insert, pos);
        return;
    }
    ReportObject* handleObject = nullptr;
    if (const int handle = handleAt(pos, &handleObject); handle >= 0) {
        m_dragObject = handleObject;
        m_handle = handle;
        beginDrag(Drag::Resize, pos);
        return;
    }
    // A band's bottom edge comes before the objects that reach down to it.
    if (const int edge = m_layout.bandEdgeAt(pos, EdgeReach); edge >= 0) {
        m_pressBand = edge;
        beginDrag(Drag::BandHeight, pos);
        return;
    }
    const Hit hit = objectAt(pos);
    if (hit.object) {
        if (event->modifiers() & Qt::ShiftModifier) {
            QList<ReportObject*> selection = m_doc.selection();
            selection.contains(hit.object) ? void(selection.removeAll(hit.object))
                                           : selection.append(hit.object);
            m_doc.setSelection(selection);
            return;
        }
        if (!m_doc.isSelected(hit.object))
            m_doc.setSelection({hit.object});
        m_dragObject = hit.object;
        beginDrag(Drag::Pending, pos);
        return;
    }
    if (m_pressBand >= 0 && m_layout.bands()[size_t(m_pressBand)].caption.contains(pos)) {
        m_doc.selectBand(m_pressBand);
        return;
    }
    beginDrag(Drag::Rubber, pos);
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    if (m_drag == Drag::None) {
        updateCursor(pos);
        if (const int band = m_layout.bandAt(pos); band >= 0) {
            const QPointF mm = m_layout.toMm(band, pos);
            emit statusText(QStringLiteral("%1  X %2 mm  Y %3 mm")
                                .arg(m_doc.page().bands[size_t(band)].name, mmText(mm.x()), mmText(mm.y())));
        }
        return;
    }
    dragTo(pos);
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_drag != Drag::None)
        finishDrag(event->position(), event->modifiers());
}

void DesignCanvas::updateCursor(const QPointF& pos) {
    if (m_insertKind) {
        setCursor(Qt::CrossCursor);
        return;
    }
    ReportObject* o = nullptr;
    if (const int handle = handleAt(pos, &o); handle >= 0)
        setCursor(HandleCursors[handle]);
    else if (m_layout.bandEdgeAt(pos, EdgeReach) >= 0)
        setCursor(Qt::SplitVCursor);
    else if (objectAt(pos).object)
        setCursor(Qt::SizeAllCursor);
    else
        setCursor(Qt::ArrowCursor);
}

// --- dragging ---

double DesignCanvas::snap(double mm) const {
    return m_snap ? std::round(mm / m_gridStep) * m_gridStep : std::round(mm * 10) / 10;
}

QPointF DesignCanvas::snap(const QPointF& mm) const {
    return {snap(mm.x()), snap(mm.y())};
}

void DesignCanvas::beginDrag(Drag drag, const QPointF& pos) {
    m_drag = drag;
    m_dragged.clear();
    if (drag == Drag::Pending)
        for (ReportObject* o : m_doc.selection())
            m_dragged.push_back({o, o->clone(), -1});
    else if (drag == Drag::Resize)
        m_dragged.push_back({m_dragObject, m_dragObject->clone(), -1});
    else if (drag == Drag::BandHeight)
        m_bandHeightBefore = m_doc.page().bands[size_t(m_pressBand)].height;
    m_rubber = QRectF(pos, pos);
}

void DesignCanvas::dragTo(const QPointF& pos) {
    m_lastPos = pos;
    switch (m_drag) {
    case Drag::Pending:
        if ((pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
            m_drag = Drag::Move;
        if (m_drag == Drag::Move)
            moveSelection(pos);
        break;
    case Drag::Move:
        moveSelection(pos);
        break;
    case Drag::Resize:
        resizeObject(pos);
        break;
    case Drag::BandHeight: {
        Band& band = m_doc.page().bands[size_t(m_pressBand)];
        const double top = m_layout.bands()[size_t(m_pressBand)].body.top();
        band.height = std::max(0.0, snap((pos.y() - top) / m_layout.pxPerMm()));
        relayout();
        emit statusText(QStringLiteral("%1  高 %2 mm").arg(band.name, mmText(band.height)));
        break;
    }
    case Drag::Rubber:
    case Drag::Insert: {
        const QRect before = m_rubber.normalized().toAlignedRect().adjusted(-2, -2, 2, 2);
        m_rubber.setBottomRight(pos);
        update(before.united(m_rubber.normalized().toAlignedRect().adjusted(-2, -2, 2, 2)));
        break;
    }
    case Drag::None:
        break;
    }
}

void DesignCanvas::moveSelection(const QPointF& pos) {
    if (m_dragged.empty())
        return;
    // The object under the pointer snaps to the grid; the others keep their distance to it.
    const DesignDocument::DraggedObject* lead = &m_dragged.front();
    for (const auto& d : m_dragged)
        if (d.object == m_dragObject)
            lead = &d;
    const QPointF deltaMm = (pos - m_pressPos) / m_layout.pxPerMm();
    const QPointF leadTo = snap(lead->before->rect.topLeft() + deltaMm);
    const QPointF shift = leadTo - lead->before->rect.topLeft();
    for (const auto& d : m_dragged) {
        d.object->rect.moveTopLeft(d.before->rect.topLeft() + shift);
        updateObject(d.object);
    }
    emit statusText(QStringLiteral("X %1 mm  Y %2 mm").arg(mmText(leadTo.x()), mmText(leadTo.y())));
}

void DesignCanvas::resizeObject(const QPointF& pos) {
    const ObjectPlace place = m_doc.placeOf(m_dragObject);
    if (!place.isValid() || m_dragged.empty())
        return;
    const QPointF mm = snap(m_layout.toMm(place.band, pos));
    const HandleEdges& edges = Handles[m_handle];
    QRectF r = m_dragged.front().before->rect;
    const double least = m_dragObject->kind() == ObjectKind::Line ? 0 : 1;
    if (edges.left)
        r.setLeft(std::min(mm.x(), r.right() - least));
    if (edges.right)
        r.setRight(std::max(mm.x(), r.left() + least));
    if (edges.top)
        r.setTop(std::min(mm.y(), r.bottom() - least));
    if (edges.bottom)
        r.setBottom(std::max(mm.y(), r.top() + least));
    m_dragObject->rect = r;
    updateObject(m_dragObject);
    emit statusText(QStringLiteral("宽 %1 mm  高 %2 mm").arg(mmText(r.width()), mmText(r.height())));
}

void DesignCanvas::finishDrag(const QPointF& pos, Qt::KeyboardModifiers modifiers) {
    const Drag drag = std::exchange(m_drag, Drag::None);
    switch (drag) {
    case Drag::Move:
        finishMove();
        break;
    case Drag::Resize:
        m_doc.commitDrag(QStringLiteral("调整大小"), std::move(m_dragged));
        break;
    case Drag::BandHeight: {
        const double height = m_doc.page().bands[size_t(m_pressBand)].height;
        m_doc.page().bands[size_t(m_pressBand)].height = m_bandHeightBefore;
        if (height != m_bandHeightBefore)
            m_doc.changeBand(QStringLiteral("调整栏高"), m_pressBand,
                             [height](BandProperties& b) { b.height = height; });
        else
            relayout();
        break;
    }
    case Drag::Rubber:
        finishRubber(pos, modifiers);
        break;
    case Drag::Insert:
        finishInsert(pos);
        break;
    case Drag::Pending:
    case Drag::None:
        break;
    }
    m_dragged.clear();
    m_dragObject = nullptr;
    update(m_rubber.normalized().toAlignedRect().adjusted(-2, -2, 2, 2));
}

void DesignCanvas::finishMove() {
    // An object whose top left corner went into another band moves into that band.
    for (auto& d : m_dragged) {
        const ObjectPlace place = m_doc.placeOf(d.object);
        const QPointF corner = objectCanvasRect(place.band, *d.object).topLeft();
        const int target = m_layout.bandAt(corner);
        if (target < 0 || target == place.band || !m_layout.bands()[size_t(target)].body.contains(corner))
            continue;
        d.toBand = target;
        d.object->rect.moveTopLeft(snap(m_layout.toMm(target, corner)));
    }
    m_doc.commitDrag(QStringLiteral("移动"), std::move(m_dragged));
}

void DesignCanvas::finishRubber(const QPointF& pos, Qt::KeyboardModifiers modifiers) {
    const QRectF area = QRectF(m_pressPos, pos).normalized();
    if (area.width() < 3 && area.height() < 3) {
        if (m_pressBand >= 0)
            m_doc.selectBand(m_pressBand);
        else
            m_doc.setSelection({});
        return;
    }
    QList<ReportObject*> selection =
        (modifiers & Qt::ShiftModifier) ? m_doc.selection() : QList<ReportObject*>();
    for (ReportObject* o : objectsIn(area))
        if (!selection.contains(o))
            selection << o;
    m_doc.setSelection(selection);
}

void DesignCanvas::finishInsert(const QPointF& pos) {
    const ObjectKind kind = *m_insertKind;
    setInsertKind(std::nullopt);
    std::unique_ptr<ReportObject> object = newObject(kind);
    const QPointF from = snap(m_layout.toMm(m_pressBand, m_pressPos));
    const QPointF to = snap(m_layout.toMm(m_pressBand, pos));
    if (QLineF(m_pressPos, pos).length() >= QApplication::startDragDistance()) {
        QRectF r = QRectF(from, to).normalized();
        if (kind == ObjectKind::Line && std::abs(to.y() - from.y()) < std::abs(to.x() - from.x()) / 10)
            r.setHeight(0); // a nearly flat stroke draws a level line
        object->rect = r;
    } else {
        object->rect.moveTopLeft(from);
    }
    object->name = m_doc.freeObjectName(QLatin1String(objectKind(kind).namePrefix));
    std::vector<std::unique_ptr<ReportObject>> objects;
    objects.push_back(std::move(object));
    m_doc.insertObjects(QStringLiteral("插入%1").arg(QString::fromUtf8(objectKind(kind).caption)),
                        m_pressBand, std::move(objects));
    emit insertDone();
}

void DesignCanvas::cancelDrag() {
    if (m_drag == Drag::BandHeight) {
        m_doc.page().bands[size_t(m_pressBand)].height = m_bandHeightBefore;
        relayout();
    }
    for (auto& d : m_dragged) {
        d.object->assign(*d.before);
        updateObject(d.object);
    }
    m_dragged.clear();
    m_drag = Drag::None;
    update();
}

// --- keys ---

void DesignCanvas::keyPressEvent(QKeyEvent* event) {
    const struct {
        int key, dx, dy;
    } Arrows[] = {{Qt::Key_Left, -1, 0}, {Qt::Key_Right, 1, 0}, {Qt::Key_Up, 0, -1}, {Qt::Key_Down, 0, 1}};
    for (const auto& a : Arrows)
        if (event->key() == a.key) {
            nudge(a.dx, a.dy, event->modifiers() & Qt::ControlModifier,
                  event->modifiers() & Qt::ShiftModifier);
            return;
        }
    if (event->key() == Qt::Key_Escape && (m_drag != Drag::None || m_insertKind)) {
        setInsertKind(std::nullopt);
        cancelDrag();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DesignCanvas::nudge(int dx, int dy, bool resize, bool coarse) {
    if (m_doc.selection().isEmpty() || m_drag != Drag::None)
        return;
    const double step = coarse ? (m_snap ? m_gridStep : 1.0) : FineStep;
    const QPointF d(dx * step, dy * step);
    if (resize)
        m_doc.changeObjects(
            QStringLiteral("调整大小"), m_doc.selection(),
            [d](ReportObject& o) {
                o.rect.setWidth(std::max(0.0, o.rect.width() + d.x()));
                o.rect.setHeight(std::max(0.0, o.rect.height() + d.y()));
            },
            KeyResizeMerge);
    else
        m_doc.changeObjects(
            QStringLiteral("移动"), m_doc.selection(), [d](ReportObject& o) { o.rect.translate(d); },
            KeyMoveMerge);
}

// --- dropping fields ---

void DesignCanvas::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(FieldMimeType))
        event->acceptProposedAction();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasFormat(FieldMimeType) && m_layout.bandAt(event->position()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignCanvas::dropEvent(QDropEvent* event) {
    const int band = m_layout.bandAt(event->position());
    const QStringList parts =
        QString::fromUtf8(event->mimeData()->data(FieldMimeType)).split(QLatin1Char('\n'));
    if (band < 0 || parts.size() != 2)
        return;
    auto text = std::make_unique<TextObject>();
    text->text = QStringLiteral("[%1.\"%2\"]").arg(parts[0], parts[1]);
    text->name = m_doc.freeObjectName(QLatin1String(objectKind(ObjectKind::Text).namePrefix));
    const QPointF at = snap(m_layout.toMm(band, event->position()));
    text->rect =
        QRectF(QPointF(std::max(0.0, at.x()), std::max(0.0, at.y())), objectKind(ObjectKind::Text).size);
    std::vector<std::unique_ptr<ReportObject>> objects;
    objects.push_back(std::move(text));
    m_doc.insertObjects(QStringLiteral("插入字段"), band, std::move(objects));
    event->acceptProposedAction();
    setFocus(Qt::OtherFocusReason);
}

} // namespace report::designer
