#pragma once

namespace ui {

// Lets assistive clients use a GridView as the table it shows, named after the caption of its window: its
// shown columns in their order, one cell per row and column named after the text the cell shows, each cell
// with its column's header cell (named after the column's caption) and its row's, the table's selection.
// The children are those of Qt's own table: the header cells first, then row by row. The table's menu action
// opens its context menu at the current cell, as Shift+F10 does; a cell's focus action makes it the
// current cell, and its menu action opens the context menu there. Installed once.
void InstallGridViewAccessibility();

} // namespace ui
