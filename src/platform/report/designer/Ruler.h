#pragma once

#include <QWidget>

namespace report::designer {

class DesignCanvas;

// A ruler in millimetres along the canvas: across, from the left edge of the bands; down, from the top of
// each band.
class Ruler : public QWidget {
    Q_OBJECT
public:
    Ruler(Qt::Orientation orientation, DesignCanvas* canvas, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Draws the ticks of `lengthMm` millimetres from `start` pixels along the ruler.
    void paintScale(QPainter& p, double start, double lengthMm, double pxPerMm);

    Qt::Orientation m_orientation;
    DesignCanvas* m_canvas;
};

} // namespace report::designer
