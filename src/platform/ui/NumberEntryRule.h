#pragma once

class QLineEdit;
class QWidget;

namespace ui {

// A number entry: a number box (QSpinBox, QDoubleSpinBox, NumberBox and the grid's number cell editors)
// or a line edit whose validator takes numbers (NumberTextValidator, QIntValidator, QDoubleValidator).
bool isNumberEntry(const QWidget* widget);

// The line a number entry is typed into: the line edit itself, or the box's line edit.
QLineEdit* numberLineEdit(QWidget* entry);

// From now on, for every number entry of the application, however it came to be (a window's box, the
// editor a grid opens, a box added later):
// - the first click into it after it got the focus in any way (a click, Tab, Enter in a grid, the window's
//   activation, the program, a message box or a popup closing) selects the whole number, so that the number
//   typed next replaces it instead of joining it; further clicks and a drag place the caret or select as
//   usual;
// - a double click selects the whole number, not the digits between a point and a separator;
// - a text pasted (Ctrl+V, Shift+Insert, the context menu, the middle button) or dropped is taken as the
// number it reads as,
//   written plainly, or refused with its reason beside the box: "1,2,3" is no number and never becomes 123;
// - a key that cannot form a number is refused with its reason (the box's own validation).
// Installing twice is installing once. The program's start installs it; a number box and a number line's
// validator install it as they are made, for a window shown without that start.
void InstallNumberEntryRule();

} // namespace ui
