#pragma once

#include "platform/ui/CellDelegate.h"
#include <QStringList>

namespace ui {

// Editor kind 8: a text typed (as typed, not completed from the list) or picked from a list the window
// fills.
class ComboDelegate : public CellDelegate {
    Q_OBJECT
public:
    using CellDelegate::CellDelegate;
    void setItems(const QStringList& items) { m_items = items; }
    const QStringList& items() const { return m_items; }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList m_items;
};

} // namespace ui
