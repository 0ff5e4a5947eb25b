#pragma once

#include "platform/ui/CellDelegate.h"

namespace ui {

// A cell drawn by its delegate and not edited through an editor widget (pictures, progress bars,
// check boxes toggled in place).
class DisplayOnlyDelegate : public CellDelegate {
    Q_OBJECT
public:
    using CellDelegate::CellDelegate;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override {
        return nullptr;
    }

protected:
    // Draws the cell's background, selection and focus without its text.
    void drawBlankCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

} // namespace ui
