#pragma once

#include "platform/ui/CellDelegate.h"

namespace ui {

// Editor kinds 4 (currency) and 7 (calculator): a number with a fixed count of decimal places, typed into a
// NumberBox that takes only what such a number can hold.
class NumberDelegate : public CellDelegate {
    Q_OBJECT
public:
    NumberDelegate(int decimals, QObject* parent = nullptr);
    int decimals() const { return m_decimals; }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    int m_decimals;
};

} // namespace ui
