#pragma once

#include <functional>

class NoteDocument;
class QWidget;

// The row menu's batch goods selection. The goods subsystem, which builds the selection window, registers
// it at start-up; until then the menu item does nothing. UI thread only.
using BatchGoodsSelector = std::function<void(NoteDocument& note, QWidget* parent)>;
void SetBatchGoodsSelector(BatchGoodsSelector selector);
// Shows the registered selection window for the note over parent; false when none is registered.
bool ShowBatchGoodsSelection(NoteDocument& note, QWidget* parent);
