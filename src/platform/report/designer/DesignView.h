#pragma once

#include <QScrollArea>

namespace report::designer {

class DesignCanvas;
class Ruler;

// The canvas in a scroll area with a ruler in millimetres above it and one beside it.
class DesignView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int RulerSize = 22;

    explicit DesignView(DesignCanvas* canvas, QWidget* parent = nullptr);

    DesignCanvas* canvas() const { return m_canvas; }
    // Zooms the canvas so that the paper fills the visible width.
    void fitWidth();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Ctrl with the wheel zooms.
    void wheelEvent(QWheelEvent* event) override;

private:
    void placeRulers();

    DesignCanvas* m_canvas;
    Ruler* m_top;
    Ruler* m_left;
};

} // namespace report::designer
