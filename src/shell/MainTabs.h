#pragma once

#include <QString>

class QWidget;

enum class TabMode {
    Remove = 0, // the child window closes: its tab goes
    Select = 1, // the child window was activated: its tab comes to the front
};

// The tab bookkeeping of the child windows on the main window: in every tabbed child area of the
// main window, the first tab whose caption equals the text exactly is selected or removed.
// Nothing happens where no tab carries the caption.
void SyncMainTab(QWidget* mainWindow, TabMode mode, const QString& caption);

// Selects the child window's tab each time the child's own sub-window becomes the active one. Activating
// the main window again (after a dialog that another child opened has closed) selects nothing: the
// sub-window that was active stays in front. Owned by the child.
void SelectTabOnOwnActivation(QWidget* child);
