#pragma once

namespace ui {

// Lets assistive clients use a GridView as the table it shows: its shown columns in their order, one cell
// per row and column named after the text the cell shows, the table's selection. The table's menu action
// opens its context menu at the current cell, as Shift+F10 does; a cell's focus action makes it the
// current cell, and its menu action opens the context menu there. Installed once.
void InstallGridViewAccessibility();

} // namespace ui
