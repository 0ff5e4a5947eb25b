#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

namespace ui {

// Editor kind 8: a text typed or picked from a list the window fills.
class ComboDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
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
