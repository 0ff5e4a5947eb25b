/*
 * Turns Return or keypad Enter in one widget into a focus move to another, which must outlive the
 * filter's use.
 */
#include "platform/ui/EnterMovesOn.h"

#include <QKeyEvent>
#include <QWidget>

namespace ui {

EnterMovesOn::EnterMovesOn(QWidget* from, QWidget* to) : QObject(from), m_to(to) {
    from->installEventFilter(this);
}

bool EnterMovesOn::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    m_to->setFocus(Qt::TabFocusReason);
    // Swallows the key, so the first widget never handles it.
    return true;
}

} // namespace ui
