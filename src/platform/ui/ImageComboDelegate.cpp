/*
 * Shows a stored value as the text and picture of its entry, and edits it in a combo box filled
 * from the same entries. Painting and editing both look the value up with find. As createEditor
 * adds the entries in list order, the position found is also the combo box index that
 * setEditorData selects.
 */
#include "platform/ui/ImageComboDelegate.h"

#include "platform/ui/CellDelegate.h"

#include <QComboBox>

namespace ui {

int ImageComboDelegate::find(const QVariant& value) const {
    // Values match by their string form, so a number 3 finds an entry holding "3"; among
    // duplicates the first wins.
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].value.toString() == value.toString())
            return int(i);
    return -1;
}

QString ImageComboDelegate::textOf(const QVariant& value) const {
    const int item = find(value);
    return item < 0 ? QString() : m_items[item].text;
}

void ImageComboDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const int item = find(index.data(Qt::EditRole));
    cell.text = textOf(index.data(Qt::EditRole));
    if (item >= 0 && !m_items[item].icon.isNull()) {
        cell.icon = m_items[item].icon;
        cell.features |= QStyleOptionViewItem::HasDecoration;
    }
    paintViewItem(painter, cell);
}

QWidget* ImageComboDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex&) const {
    auto* editor = new QComboBox(parent);
    for (const ImageComboItem& item : m_items)
        editor->addItem(item.icon, item.text, item.value);
    return editor;
}

void ImageComboDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    static_cast<QComboBox*>(editor)->setCurrentIndex(find(index.data(Qt::EditRole)));
}

void ImageComboDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    auto* box = static_cast<QComboBox*>(editor);
    // No index means the value matched no entry and none was picked; the model then keeps its
    // value.
    if (box->currentIndex() >= 0)
        model->setData(index, box->currentData());
}

} // namespace ui
