#pragma once

#include <QList>

namespace ui {

// A window that can hold typed work not yet saved. Every route that would end that work asks through
// confirmDiscard first: the window's own closing (Esc, its cancel button, its close box, the tab's close
// button, closing every tab) and the end of the program (confirmDiscardEverywhere).
class UnsavedWork {
public:
    virtual ~UnsavedWork() = default;
    // Whether the window holds typed work that would be lost if it went now.
    virtual bool hasUnsavedWork() const = 0;
    // Asks the window's own question before its work goes, "否" the default where the answer throws work
    // away; true when the work may go (nothing unsaved, or the operator let it go).
    virtual bool confirmDiscard() = 0;
};

// The windows of the application that hold unsaved work, in the order they are asked: the dialogs that stand
// over the others first, the tab windows of the main window last.
QList<UnsavedWork*> windowsWithUnsavedWork();

// Before the program ends: each window with unsaved work asks its question in turn; false at the first one
// that keeps its work (the windows after it are not asked), true when every window let its work go.
bool confirmDiscardEverywhere();

} // namespace ui
