#pragma once

#include <QIcon>
#include <QList>
#include <QStyledItemDelegate>

namespace ui {

// One entry of an image combo box: the stored value, its text and picture.
struct ImageComboItem {
    QVariant value;
    QString text;
    QIcon icon;
};

// Editor kind 3: a value shown as the picture and text of its entry, picked from the entries.
class ImageComboDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setItems(const QList<ImageComboItem>& items) { m_items = items; }
    const QList<ImageComboItem>& items() const { return m_items; }
    // The text the cell shows for the value: its entry's text, "" when no entry has the value.
    QString textOf(const QVariant& value) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    int find(const QVariant& value) const;
    QList<ImageComboItem> m_items;
};

} // namespace ui
