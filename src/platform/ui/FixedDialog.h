#pragma once

class QDialog;
class QSize;

namespace ui {

// Makes the dialog a fixed-size dialog whose only border icon is a close button, on every desktop: its
// client area is fixed at the size given, it cannot be resized, minimised or maximised, and it has its own
// caption with a close button (useOwnCaption), since window managers such as openbox put minimise and
// maximise buttons on every title bar they draw, whatever the window's hints say. Call it once the dialog
// has its layout, before it is shown.
void makeFixedDialog(QDialog* dialog, const QSize& clientSize);

} // namespace ui
