#pragma once

class QLabel;
class QStatusBar;

namespace ui {

// A text panel of a list window's status bar (records, pages, current page), at least 105 pixels wide.
QLabel* AddStatusPanel(QStatusBar* bar);

} // namespace ui
