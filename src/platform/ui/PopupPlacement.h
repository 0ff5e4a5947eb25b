#pragma once

class QWidget;

namespace ui {

// Moves a pop-up under its anchor, or above it where the screen has no room below, kept on the screen.
void movePopupBelow(const QWidget* anchor, QWidget* popup);

} // namespace ui
