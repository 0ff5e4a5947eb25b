#include "core/ui/GridCellDelegate.h"

#include <QPainter>

namespace {

struct CellLook {
    QBrush brush;
    QColor textColor;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignCenter;
};

void PaintCell(QPainter* painter, const QStyleOptionViewItem& option, const QString& text,
               const CellLook& look) {
    painter->save();
    painter->fillRect(option.rect, look.brush);
    QFont font = option.font;
    font.setBold(look.bold);
    painter->setFont(font);
    painter->setPen(look.textColor);
    const QRect textRect = option.rect.adjusted(2, 0, -2, 0);
    painter->drawText(textRect, int(look.alignment) | Qt::TextSingleLine, text);
    painter->restore();
}

CellLook MarkLook(const QBrush& brush) {
    return {brush, QColor(Qt::red), true, Qt::AlignCenter};
}

} // namespace

void DrawGridCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
    const int row = index.row();
    const int column = index.column();
    const bool fixed = row == 0 || column == 0;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QString text = index.data().toString();
    const QPalette& palette = option.palette;
    if (fixed)
        PaintCell(painter, option, text, {palette.button(), palette.buttonText().color()});
    if (fixed || selected) {
        if (row != 0 && column > 1)
            PaintCell(painter, option, text, MarkLook(palette.base()));
        return;
    }
    if (column == 1)
        PaintCell(painter, option, text,
                  {palette.button(), QColor(Qt::black), false, Qt::AlignLeft | Qt::AlignVCenter});
    else
        PaintCell(painter, option, text, MarkLook(palette.base()));
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    DrawGridCell(painter, option, index);
}
