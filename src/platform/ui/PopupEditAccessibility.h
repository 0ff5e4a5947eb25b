#pragma once

class QWidget;

namespace ui {

class PopupEdit;

// Lets assistive clients use a PopupEdit as the combo box it is: role combo box, named after the text it
// shows (after its caption while empty) with that text as its value, captioned by its label,
// the actions that open its panel, and the panel, while it is open, as its child. Installed once.
void InstallPopupEditAccessibility();

// Marks a widget as a PopupEdit's panel, so that assistive clients find it under the box while it is open
// and pick the row chosen in its list with its press action.
void MarkPopupPanel(QWidget* panel);

// Tells assistive clients that the text the box shows, its name and value, has changed.
void AnnounceShownText(PopupEdit* box);

} // namespace ui
