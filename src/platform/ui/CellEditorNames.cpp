/*
 * Climbs from a widget to the item view it lies in, finds the cell beneath it by position, and
 * names both the widget and its outermost box.
 */
#include "platform/ui/CellEditorNames.h"

#include <QAbstractItemView>

namespace ui {

void NameCellEditor(QWidget* editor) {
    // An editor lies on the view's viewport, or inside a box that does (a spin box's line).
    QWidget* box = nullptr;
    QAbstractItemView* view = nullptr;
    for (QWidget* w = editor; w && !w->isWindow() && !view; w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        view = parent ? qobject_cast<QAbstractItemView*>(parent->parentWidget()) : nullptr;
        // A child of a header, say, is not on the viewport, so the climb goes on.
        if (view && parent != view->viewport())
            view = nullptr;
        box = w;
    }
    if (!view || !view->model())
        return;
    // The box is a direct child of the viewport, so its geometry is already in the coordinates
    // indexAt takes.
    const QModelIndex index = view->indexAt(box->geometry().center());
    if (!index.isValid())
        return;
    const QString caption = view->model()->headerData(index.column(), Qt::Horizontal).toString();
    const QString row = QStringLiteral("第%1行").arg(index.row() + 1);
    for (QWidget* named : {box, editor}) {
        named->setAccessibleName(caption);
        named->setAccessibleDescription(row);
    }
}

} // namespace ui
