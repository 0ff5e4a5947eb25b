#pragma once

#include <QColor>
#include <QString>
#include <functional>

class QVariant;

namespace ui {

// How a cell (or header, footer, group row) is drawn; invalid colours keep the view's own.
struct CellStyle {
    QColor background;
    QColor foreground;
    bool bold = false;
};

// The shared look of the grids.
struct GridStyles {
    CellStyle content;
    CellStyle contentEven;
    CellStyle contentOdd;
    CellStyle header;
    CellStyle selection;
    CellStyle footer;
    CellStyle group;
    CellStyle groupSummary;
    CellStyle background;
};

// Changes the style of one data cell from its column's field and its value, before it is drawn.
using CellStyler = std::function<void(const QString& field, const QVariant& value, CellStyle& style)>;
// Styles every cell of a row by the row's data (its row in the data), after the cell styler.
using RowStyler = std::function<void(int sourceRow, CellStyle& style)>;

} // namespace ui
