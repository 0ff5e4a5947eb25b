#pragma once

namespace ui {

// From now on, for every window of the application: a combo or number box inside a scrolled area or a grid
// takes the wheel only while it has the focus. Otherwise the wheel goes on to the area, which scrolls, and
// the box keeps its value and gets no focus from it. Boxes elsewhere keep the usual wheel. Installing twice
// is installing once.
void InstallWheelNeedsFocus();

} // namespace ui
