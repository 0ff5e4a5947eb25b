/*
 * Edits a date cell in a QDateEdit and writes it back in the kind of value the model holds, text
 * or date.
 */
#include "platform/ui/DateDelegate.h"

#include <QDateEdit>

namespace ui {

namespace {
const QString CellDateFormat = QStringLiteral("yyyy-MM-dd");
}

QWidget* DateDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* editor = new QDateEdit(parent);
    editor->setFrame(false);
    editor->setCalendarPopup(true);
    editor->setDisplayFormat(CellDateFormat);
    return editor;
}

void DateDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QVariant value = index.data(Qt::EditRole);
    // Only the first 10 characters of a text count, so a time after the date is ignored.
    QDate date = value.typeId() == QMetaType::QString
                     ? QDate::fromString(value.toString().left(10), CellDateFormat)
                     : value.toDate();
    // QDateEdit has no empty state here, so a cell without a valid date opens on today.
    static_cast<QDateEdit*>(editor)->setDate(date.isValid() ? date : QDate::currentDate());
}

void DateDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    const QDate date = static_cast<QDateEdit*>(editor)->date();
    // The type is read from the cell's present value, before setData replaces it.
    const bool asText = index.data(Qt::EditRole).typeId() == QMetaType::QString;
    model->setData(index, asText ? QVariant(date.toString(CellDateFormat)) : QVariant(date));
}

} // namespace ui
