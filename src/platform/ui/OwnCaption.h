#pragma once

class QDialog;
class QLabel;

namespace ui {

// Gives a dialog that has no border icons its own caption: the window manager draws no title bar (and so
// no minimise, maximise or close button, whatever the desktop), and a strip across the top, inside the
// window, shows the window title and moves the window when dragged. A fixed-size dialog grows by the
// strip's height, so its client area keeps its size. Call it once the dialog has its layout, before it is
// shown. Returns the strip ("CaptionBar").
QLabel* useOwnCaption(QDialog* dialog);

} // namespace ui
