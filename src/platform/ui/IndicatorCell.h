#pragma once

#include <QColor>
#include <QRect>
#include <functional>

class QPainter;

namespace ui {

// One cell of a grid's indicator column (the row numbers at the left): its header, a row, or its footer.
struct IndicatorCell {
    enum class Kind { Header, Row, Footer };
    Kind kind = Kind::Row;
    QRect rect;
    int row = -1; // the row's position in the view, from 0
    bool selected = false;
    bool viewHasData = false;
    QColor background; // the indicator's own background
};

// Draws an indicator cell; returns true when it drew it, false to leave it to the grid.
using IndicatorPainter = std::function<bool(QPainter& painter, const IndicatorCell& cell)>;

} // namespace ui
