#pragma once

namespace ui {

// From now on, for every window of the application: each caption becomes the buddy of its box when it is
// first shown (PairCaptions), a cell editor is named after its column and row when it takes the focus, and
// Shift+F10 opens the focused widget's context menu, and Enter presses the focused button; a tab window's
// frame is told focused only with the focus of its own. Installing twice is installing once.
void InstallAccessibilitySupport();

} // namespace ui
