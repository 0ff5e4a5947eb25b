#pragma once

class QMdiArea;
class QWidget;

namespace ui {

// Tab and Shift+Tab in a window holding a tabbed area: the focus moves along the window's focus chain as Qt
// moves it, but past the controls of the area's windows behind the current tab. Qt would stop in the first
// of them and so bring it to the front: Tab from the tab bar would switch to the window opened first.
// For the window's focusNextPrevChild; false where the chain has no stop left (Qt's own step then).
bool focusNextPrevPastHiddenTabs(QWidget* window, const QMdiArea* area, bool next);

} // namespace ui
