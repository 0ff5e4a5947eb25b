#pragma once

#include "platform/report/designer/DesignDocument.h"
#include "platform/report/designer/DesignLayout.h"

#include <QHash>
#include <QRegion>
#include <QWidget>

#include <optional>

namespace report::designer {

// The page being designed: the paper at true size under the zoom, the bands with their captions, and the
// objects drawn by the page painter of the preview. Objects are selected with a click, Shift+click or a
// rubber band, moved and resized with the mouse or the arrow keys; a band's height follows its bottom edge;
// a field dropped on a band becomes a text object.
class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr double MinZoom = 0.25;
    static constexpr double MaxZoom = 4.0;
    // The ground around the paper, which the view around the canvas shares.
    static inline const QColor GroundColor{0x80, 0x86, 0x8c};
    // The drag data of a field: "data set\nfield" in UTF-8.
    static inline const QString FieldMimeType = QStringLiteral("application/x-kvx-report-field");

    explicit DesignCanvas(DesignDocument& doc, QWidget* parent = nullptr);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // The zoom at which the paper fills `width` pixels.
    double zoomForWidth(int width) const;

    bool snapToGrid() const { return m_snap; }
    void setSnapToGrid(bool on);
    double gridStep() const { return m_gridStep; } // millimetres
    void setGridStep(double mm);

    // Arms the insertion of an object: the next click (or drawn rectangle) in a band places it.
    void setInsertKind(std::optional<ObjectKind> kind);
    std::optional<ObjectKind> insertKind() const { return m_insertKind; }

    const DesignLayout& designLayout() const { return m_layout; }
    // An object's rectangle on the canvas in pixels (empty when it is not on the current page).
    QRect objectRect(const ReportObject* object) const;
    // A point of a band, in millimetres from its top left corner, on the canvas.
    QPoint canvasPoint(int band, const QPointF& mm) const;

    // For measuring: how often the bands were laid out, the region of the last paint and how many objects it
    // drew.
    int layoutCount() const { return m_layoutCount; }
    QRegion lastPaintRegion() const { return m_lastPaintRegion; }
    int lastPaintedObjects() const { return m_lastPaintedObjects; }

    QSize sizeHint() const override;

signals:
    void zoomChanged(double zoom);
    // The page and its bands were laid out anew (zoom, band heights, page set-up).
    void laidOut();
    void insertDone();
    // The pointer's place or the dragged objects' position and size, for the status line.
    void statusText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Drag { None, Pending, Move, Resize, BandHeight, Rubber, Insert };
    struct Hit {
        ReportObject* object = nullptr;
        int band = -1;
    };

    // --- layout and repainting ---
    void relayout();
    void onObjectsChanged(const QList<const ReportObject*>& objects);
    void onSelectionChanged();
    void updateObject(const ReportObject* object);
    QRectF objectCanvasRect(int band, const ReportObject& object) const;
    QRect paintedRect(int band, const ReportObject& object) const;

    // --- painting ---
    void paintPaper(QPainter& p, const QRect& exposed) const;
    void paintBand(QPainter& p, int band, const QRect& exposed) const;
    void paintGrid(QPainter& p, const QRectF& body, const QRect& exposed) const;
    int paintObjects(QPainter& p, const QRect& exposed);
    void paintSelection(QPainter& p) const;

    // --- hits ---
    Hit objectAt(const QPointF& pos) const;
    int handleAt(const QPointF& pos, ReportObject** object) const;
    std::vector<QRectF> handleRects(const ReportObject& object) const;
    QList<ReportObject*> objectsIn(const QRectF& canvasRect) const;

    // --- dragging ---
    void beginDrag(Drag drag, const QPointF& pos);
    void dragTo(const QPointF& pos);
    void finishDrag(const QPointF& pos, Qt::KeyboardModifiers modifiers);
    void cancelDrag();
    void moveSelection(const QPointF& pos);
    void resizeObject(const QPointF& pos);
    void finishMove();
    void finishInsert(const QPointF& pos);
    void finishRubber(const QPointF& pos, Qt::KeyboardModifiers modifiers);
    double snap(double mm) const;
    QPointF snap(const QPointF& mm) const;
    void updateCursor(const QPointF& pos);

    // --- keys ---
    void nudge(int dx, int dy, bool resize, bool coarse);

    DesignDocument& m_doc;
    DesignLayout m_layout;
    double m_zoom = 1.0;
    bool m_snap = true;
    double m_gridStep = 1.0;
    std::optional<ObjectKind> m_insertKind;

    Drag m_drag = Drag::None;
    QPointF m_pressPos;
    QPointF m_lastPos;
    int m_pressBand = -1;
    ReportObject* m_dragObject = nullptr; // the object under the pointer when the drag began
    int m_handle = -1;
    double m_bandHeightBefore = 0;
    std::vector<DesignDocument::DraggedObject> m_dragged;
    QRectF m_rubber;

    QHash<const ReportObject*, QRect> m_shown; // where each object was last drawn
    QRect m_selectionArea;                     // where the handles of the selection were drawn
    int m_layoutCount = 0;
    QRegion m_lastPaintRegion;
    int m_lastPaintedObjects = 0;
};

} // namespace report::designer
