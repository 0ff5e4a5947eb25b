#include "platform/ui/NumberDelegate.h"

#include "platform/ui/NumberBox.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double LargestCell = 999999999999999.0; // 15 digits, what a stored number keeps exactly
} // namespace

NumberDelegate::NumberDelegate(int decimals, QObject* parent)
    : CellDelegate(parent), m_decimals(std::clamp(decimals, 0, 10)) {}

QWidget* NumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex&) const {
    auto* editor = new NumberBox(parent);
    editor->setFrame(false);
    editor->setDecimals(m_decimals);
    editor->setRange(-LargestCell, LargestCell);
    // A cell cleared (or left with a sign or a point alone) holds 0 and shows it, however it is left.
    editor->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return editor;
}

void NumberDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = static_cast<NumberBox*>(editor);
    const QVariant value = index.data(Qt::EditRole);
    // An empty cell has no number to keep: whatever is left in it is written.
    if (value.isNull())
        box->changeValue(0);
    else
        box->setExactValue(value.toDouble());
}

void NumberDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    auto* box = static_cast<NumberBox*>(editor);
    box->interpretText();
    // A cell left as it was shown keeps its stored number, also places beyond those it shows.
    if (!box->keepsStoredValue())
        model->setData(index, box->exactValue());
}

} // namespace ui
