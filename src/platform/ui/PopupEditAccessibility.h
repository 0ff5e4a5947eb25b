#pragma once

class QWidget;

namespace ui {

// Lets assistive clients use a PopupEdit as the combo box it is: role combo box, its text as its value,
// the actions that open its panel, and the panel, while it is open, as its child. Installed once.
void InstallPopupEditAccessibility();

// Marks a widget as a PopupEdit's panel, so that assistive clients find it under the box while it is open
// and pick the row chosen in its list with its press action.
void MarkPopupPanel(QWidget* panel);

} // namespace ui
