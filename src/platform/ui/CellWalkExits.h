#pragma once

namespace ui {

// From now on, for every window of the application, the rule of a grid that walks its cells with Tab (an
// item view with tab-key navigation whose cells can be typed into): Tab on its last cell goes on to the
// window's next control and Shift+Tab on its first cell to the previous one, from the cell's open editor as
// from the cell (the editor's text is kept); F6 and Ctrl+Tab (with Shift: back) leave it from any cell,
// before a tabbed area takes Ctrl+Tab for its next tab. A grid whose cells cannot be typed into does not walk
// its cells: Tab leaves it at once, as it leaves every other control. Installing twice is installing once.
void InstallCellWalkExits();

} // namespace ui
