#include "platform/ui/NumberDelegate.h"

#include <QDoubleSpinBox>
#include <algorithm>

namespace ui {

namespace {
constexpr double LargestCell = 1e15;
}

NumberDelegate::NumberDelegate(int decimals, QObject* parent)
    : CellDelegate(parent), m_decimals(std::clamp(decimals, 0, 10)) {}

QWidget* NumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex&) const {
    auto* editor = new QDoubleSpinBox(parent);
    editor->setFrame(false);
    editor->setButtonSymbols(QAbstractSpinBox::NoButtons);
    editor->setDecimals(m_decimals);
    editor->setRange(-LargestCell, LargestCell);
    editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return editor;
}

void NumberDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    static_cast<QDoubleSpinBox*>(editor)->setValue(index.data(Qt::EditRole).toDouble());
}

void NumberDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    auto* box = static_cast<QDoubleSpinBox*>(editor);
    box->interpretText();
    model->setData(index, box->value());
}

} // namespace ui
