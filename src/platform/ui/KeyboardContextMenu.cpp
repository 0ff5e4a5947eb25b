#include "platform/ui/KeyboardContextMenu.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>

namespace ui {

namespace {

// The widget that takes the menu: a scroll area's viewport is asked through its view.
QWidget* menuOwner(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->contextMenuPolicy() != Qt::NoContextMenu && w->contextMenuPolicy() != Qt::PreventContextMenu &&
            (w->contextMenuPolicy() != Qt::DefaultContextMenu || qobject_cast<QAbstractScrollArea*>(w) ||
             w == widget))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

bool OpenContextMenuFromKey(QWidget* widget, const QKeyEvent* key) {
    if (!widget || key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier)
        return false;
    return OpenContextMenu(widget);
}

bool OpenContextMenu(QWidget* widget) {
    if (!widget)
        return false;
    QWidget* owner = menuOwner(widget);
    if (!owner)
        return false;
    // An item view hands the menu event from its viewport, at the current item.
    QWidget* target = owner;
    QPoint at = owner->rect().center();
    if (auto* view = qobject_cast<QAbstractItemView*>(owner)) {
        target = view->viewport();
        const QRect item = view->visualRect(view->currentIndex());
        at = item.isValid() && target->rect().intersects(item) ? item.center() : target->rect().center();
    }
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    return true;
}

} // namespace ui
