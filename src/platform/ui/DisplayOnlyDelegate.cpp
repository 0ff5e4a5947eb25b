/*
 * Fills the option from the model and only then clears the text, since initStyleOption would set
 * it again.
 */
#include "platform/ui/DisplayOnlyDelegate.h"

namespace ui {

void DisplayOnlyDelegate::drawBlankCell(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.text.clear();
    paintViewItem(painter, cell);
}

} // namespace ui
