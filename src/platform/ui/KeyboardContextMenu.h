#pragma once

class QKeyEvent;
class QWidget;

namespace ui {

// Opens the context menu of the widget, or of the nearest widget above it in its window that has one, as
// the Menu key does: for an item view at its current item, else at the widget's middle. False when none
// has a menu.
bool OpenContextMenu(QWidget* widget);

// Shift+F10 on a widget that has a context menu opens it as the Menu key does: for an item view at its
// current item, else at the widget's middle. True when the key was taken.
bool OpenContextMenuFromKey(QWidget* widget, const QKeyEvent* key);

} // namespace ui
