#pragma once

class QEvent;
class QWidget;

namespace ui {

// Enter (or the keypad's Enter) on a push or tool button that has the focus presses that button, once
// per key press, in every window, whether or not the button is a dialog's default. True when the key press
// was taken; the shortcut check before it is accepted, so that no shortcut on Enter runs instead.
bool PressFocusedButton(QWidget* focused, QEvent* event);

} // namespace ui
