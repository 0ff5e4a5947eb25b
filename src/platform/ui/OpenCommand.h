#pragma once

class QAction;
class QIcon;
class QLineEdit;
class QString;
class QWidget;

namespace ui {

// The command of a box that opens its list, calendar, calculator or folder choice: a button at the right
// end of the box's line and the keys F4 and Alt+Down while the box has the focus (the line's, or `box`
// where the line is part of it), which its tip shows. Connect its triggered signal.
QAction* AddOpenCommand(QLineEdit* line, const QIcon& icon, const QString& caption, QWidget* box = nullptr);

} // namespace ui
