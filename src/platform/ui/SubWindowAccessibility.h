#pragma once

namespace ui {

// From now on the frame of every tab window (a sub-window of a tabbed area) is told to assistive clients as
// focused only while it has the focus itself: while a control inside it has the focus, that control is the
// only object told focused. Named after its window's title, as Qt names it. Installing twice is installing
// once.
void InstallSubWindowAccessibility();

} // namespace ui
