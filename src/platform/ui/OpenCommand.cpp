/*
 * Builds one action that serves as both button and shortcut, so a click and a key press reach the
 * same triggered signal.
 */
#include "platform/ui/OpenCommand.h"

#include <QAction>
#include <QLineEdit>

namespace ui {

QAction* AddOpenCommand(QLineEdit* line, const QIcon& icon, const QString& caption, QWidget* box) {
    QAction* open = line->addAction(icon, QLineEdit::TrailingPosition);
    open->setText(caption);
    open->setShortcuts({QKeySequence(Qt::Key_F4), QKeySequence(Qt::ALT | Qt::Key_Down)});
    open->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    open->setToolTip(caption + QStringLiteral("（F4）"));
    // The shortcut works only within widgets that hold the action, and an enclosing box is not a
    // child of its line.
    if (box && box != line)
        box->addAction(open);
    return open;
}

} // namespace ui
