/*
 * Takes a snapshot of the input controls under a widget and later compares it with what they hold.
 * Both the keeping and the comparing read a control through enteredValue, so equal input gives
 * equal values. An invalid value marks a widget that takes no input, and add leaves it out. Each
 * kept entry holds a guarded pointer, so a control may be destroyed between the two looks.
 */
#include "platform/ui/EnteredValues.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {

namespace {

// Flattens the cells that take input into a list, two entries each: 2 rows of 3 editable columns
// give 12. An added or removed row with such cells therefore changes the list as well.
QVariant cellsOf(const QAbstractItemModel* model, const QModelIndex& parent = {}) {
    QVariantList cells;
    for (int row = 0; row < model->rowCount(parent); ++row)
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex cell = model->index(row, column, parent);
            // A cell takes input where it can be edited or shows a check box the operator may tick.
            const QVariant checked = model->data(cell, Qt::CheckStateRole);
            const Qt::ItemFlags flags = model->flags(cell);
            if ((flags & Qt::ItemIsEditable) || ((flags & Qt::ItemIsUserCheckable) && checked.isValid()))
                cells << model->data(cell, Qt::EditRole) << checked;
            // Child rows hang under column 0 by the models' convention; they go in as one nested
            // list.
            if (column == 0 && model->hasChildren(cell))
                cells << cellsOf(model, cell);
        }
    return cells;
}

// What the operator can type or choose in the control; null for every other widget.
QVariant enteredValue(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->isReadOnly() ? QVariant() : QVariant(line->text());
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(widget))
        return memo->isReadOnly() ? QVariant() : QVariant(memo->toPlainText());
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return rich->isReadOnly() ? QVariant() : QVariant(rich->toPlainText());
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    // Date and time edits are spin boxes too, so they are compared by their shown text.
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->isReadOnly() ? QVariant() : QVariant(spin->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->isCheckable() ? QVariant(button->isChecked()) : QVariant();
    // A view without edit triggers counts as no input, even if its model has editable cells.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget))
        if (view->model() && view->editTriggers() != QAbstractItemView::NoEditTriggers)
            return cellsOf(view->model());
    return {};
}

} // namespace

void EnteredValues::keep(QWidget* root) {
    m_kept.clear();
    add(root);
}

void EnteredValues::keepPart(QWidget* part) {
    // Drops the part's old entries before adding new ones, or the stale values would still report
    // a change. Entries of destroyed controls go as well.
    m_kept.removeIf([part](const auto& kept) {
        return !kept.first || kept.first == part || part->isAncestorOf(kept.first);
    });
    add(part);
}

void EnteredValues::add(QWidget* root) {
    // findChildren leaves out the root itself, which may be an input control, so it is put in
    // front.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets)
        if (QVariant value = enteredValue(widget); value.isValid())
            m_kept.append({widget, std::move(value)});
}

bool EnteredValues::changed() const {
    // A control destroyed since the keeping is passed over, not counted as a change.
    for (const auto& [widget, value] : m_kept)
        if (widget && enteredValue(widget) != value)
            return true;
    return false;
}

} // namespace ui
