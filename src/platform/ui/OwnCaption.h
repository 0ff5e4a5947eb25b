#pragma once

class QDialog;
class QLabel;

namespace ui {

// Which buttons the own caption shows at its right end.
enum class CaptionButtons { None, Close };

// Gives a dialog its own caption: the window manager draws no title bar (and so no minimise, maximise or
// close button, whatever the desktop); a strip across the top, inside the window, shows the window title
// and moves the window when dragged, and a line marks the window's edge. With CaptionButtons::Close the
// strip ends in a close button ("CaptionClose") that closes the dialog as the window manager's close
// would. The dialog cannot be iconified: a window manager's iconify (Alt+Space) leaves it and the windows it
// stands over shown. A fixed-size dialog grows by the strip's height, so its client area keeps its size. Call
// it once the dialog has its layout, before it is shown. Returns the strip ("CaptionBar").
QLabel* useOwnCaption(QDialog* dialog, CaptionButtons buttons = CaptionButtons::None);

} // namespace ui
