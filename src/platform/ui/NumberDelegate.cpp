#include "platform/ui/NumberDelegate.h"

#include "platform/ui/NumberBox.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double LargestCell = 999999999999999.0; // 15 digits, what a stored number keeps exactly
}

NumberDelegate::NumberDelegate(int decimals, QObject* parent)
    : CellDelegate(parent), m_decimals(std::clamp(decimals, 0, 10)) {}

QWidget* NumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex&) const {
    auto* editor = new NumberBox(parent);
    editor->setFrame(false);
    editor->setDecimals(m_decimals);
    editor->setRange(-LargestCell, LargestCell);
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
