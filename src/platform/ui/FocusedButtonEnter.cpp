/*
 * Turns a plain Enter on a focused push or tool button into a click. Qt first sends a shortcut
 * override, which is accepted but reported as not taken, and then the key press that clicks.
 */
#include "platform/ui/FocusedButtonEnter.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace ui {

namespace {

bool isEnter(const QKeyEvent* key) {
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

} // namespace

bool PressFocusedButton(QWidget* focused, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isEnter(key))
        return false;
    auto* button = qobject_cast<QAbstractButton*>(focused);
    if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) ||
        !button->isEnabled() || !button->isVisible())
        return false;
    event->accept();
    if (event->type() == QEvent::ShortcutOverride)
        return false; // the key press follows
    // Repeats from a held key are taken too, but do not click again.
    if (!key->isAutoRepeat())
        button->click();
    return true;
}

} // namespace ui
