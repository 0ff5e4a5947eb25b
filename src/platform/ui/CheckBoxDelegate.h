#pragma once

#include "platform/ui/DisplayOnlyDelegate.h"

namespace ui {

// Editor kind 2: a check box in the middle of the cell, ticked for a true or non-zero value; a click or
// Space toggles it (1/0, or true/false for a flag).
class CheckBoxDelegate : public DisplayOnlyDelegate {
    Q_OBJECT
public:
    using DisplayOnlyDelegate::DisplayOnlyDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static bool isTicked(const QVariant& value);
    static QRect boxRect(const QStyleOptionViewItem& option);
};

} // namespace ui
