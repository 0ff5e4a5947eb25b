#pragma once

#include <QStyledItemDelegate>

class QPainter;
class QStyleOptionViewItem;

namespace ui {

// Draws a cell whose option is already filled in, as the widget's style draws an item view item. A cell of
// background and text only (no check box, picture, focus frame or open editor) under the plain Fusion style
// is drawn here with one text layout, to the same pixels; every other cell is drawn by the style.
void paintViewItem(QPainter* painter, const QStyleOptionViewItem& cell);

// The base of the grid's text-like delegates: paints its cells through paintViewItem.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace ui
