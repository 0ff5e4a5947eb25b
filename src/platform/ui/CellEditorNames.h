#pragma once

class QWidget;

namespace ui {

// Names the editor of an item view's cell for assistive clients: the column's caption as its name and
// "第N行" (the row, from 1) as its description. Nothing for a widget that is no cell editor.
void NameCellEditor(QWidget* editor);

} // namespace ui
