#pragma once

namespace ui {
class GridView;
}

// Keeps the grid's shown columns filling its width, each in proportion to its configured width, as the
// grid is resized.
void FitColumnsToWidth(ui::GridView* view);
