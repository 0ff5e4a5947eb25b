#pragma once

#include <QStyledItemDelegate>

// Paints a cell of a plain grid whose row 0 and column 0 are its fixed captions, column 1 holds
// names and the further columns the marks (the staff editor's rights grid). Drawn over the
// default look of the cell.
void DrawGridCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index);

// The delegate that draws every cell with DrawGridCell.
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
