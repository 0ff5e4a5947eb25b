/*
 * Paints a check box over a blank cell and toggles the model's value in place, with no editor
 * widget. Painting and event handling share boxRect and isTicked, so the area that takes the click
 * is the box drawn, and a toggle starts from the state shown. A toggle goes straight to the model
 * through setData.
 */
#include "platform/ui/CheckBoxDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ui {

bool CheckBoxDelegate::isTicked(const QVariant& value) {
    // Text needs its own test, because toBool takes any text but "", "0" and "false" as true. So
    // the text "2" is unticked while the number 2 is ticked.
    return value.typeId() == QMetaType::QString
               ? value.toString() == u"1" || value.toString().toLower() == u"true"
               : value.toBool();
}

QRect CheckBoxDelegate::boxRect(const QStyleOptionViewItem& option) {
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    QStyleOptionButton box;
    const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, option.widget);
    // Only the indicator's size is used: one of 16x16 in a 60x24 cell at (0, 0) lands at (22, 4).
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, indicator.size(), option.rect);
}

void CheckBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    drawBlankCell(painter, option, index);
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    QStyleOptionButton box;
    box.rect = boxRect(option);
    box.state =
        QStyle::State_Enabled | (isTicked(index.data(Qt::EditRole)) ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
}

bool CheckBoxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (!(index.flags() & Qt::ItemIsEditable))
        return false;
    const bool click = event->type() == QEvent::MouseButtonRelease &&
                       boxRect(option).contains(static_cast<QMouseEvent*>(event)->position().toPoint());
    const bool key =
        event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    // A double click is reported as handled but toggles nothing itself; the button's release does
    // that.
    if (!click && !key)
        return event->type() == QEvent::MouseButtonDblClick;
    const QVariant value = index.data(Qt::EditRole);
    const bool ticked = !isTicked(value);
    return model->setData(index,
                          value.typeId() == QMetaType::Bool ? QVariant(ticked) : QVariant(ticked ? 1 : 0));
}

} // namespace ui
