// Every command of every window is reached by the keys: Tab walks to its button; or the button shows the key
// (an underlined letter or a shortcut) that presses it; or the command is in the window's menus, which Alt
// and a letter open; or, a radio button, Tab walks to its group, where the arrows choose; or, the button of a
// box, Tab walks to the box and the button's tip shows the key.
#include "EveryWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

namespace {

class CommandsReached : public kvxtest::EveryWindowTest {
protected:
    void look(QWidget* window) override;
};

bool showsItsKey(const QAbstractButton* button) {
    return !QKeySequence::mnemonic(button->text()).isEmpty() || !button->shortcut().isEmpty();
}

// The command of a tool button, or none.
const QAction* commandOf(const QAbstractButton* button) {
    auto* tool = qobject_cast<const QToolButton*>(button);
    return tool ? tool->defaultAction() : nullptr;
}

// Whether a menu of the window's menu bar, or one of their menus, holds the command.
bool inTheMenus(const QWidget* top, const QAction* command) {
    for (const QMenuBar* bar : top->findChildren<QMenuBar*>())
        for (const QMenu* menu : bar->findChildren<QMenu*>())
            if (menu->actions().contains(const_cast<QAction*>(command)))
                return true;
    return false;
}

bool reachedThroughItsHolder(const QAbstractButton* button, const QSet<QWidget*>& reached) {
    if (qobject_cast<const QRadioButton*>(button) && button->autoExclusive()) {
        for (QRadioButton* other :
             button->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (reached.contains(other))
                return true;
        return false;
    }
    const QAction* command = commandOf(button);
    if (!command || command->shortcut().isEmpty() ||
        !command->toolTip().contains(command->shortcut().toString()))
        return false;
    for (QWidget* box = button->parentWidget(); box && !box->isWindow(); box = box->parentWidget())
        if (reached.contains(box))
            return true;
    return false;
}

// The controls Tab stops at from the window's focus, until the walk comes back to where it began (a grid
// that walks its cells keeps the focus for some presses).
QSet<QWidget*> tabWalk(QWidget* window) {
    QSet<QWidget*> reached;
    QWidget* start = QApplication::focusWidget();
    if (!start || !window->window()->isAncestorOf(start))
        return reached;
    reached << start;
    bool left = false;
    for (int press = 0; press < 600; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now)
            break;
        left = left || now != start;
        if (left && now == start)
            break;
        reached << now;
    }
    return reached;
}

void CommandsReached::look(QWidget* window) {
    QWidget* top = window->window();
    QApplication::setActiveWindow(top);
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    QStringList unreached;
    kvxtest::ForEveryPage(window, [&] {
        QList<QAbstractButton*> commands;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->isEnabled() && !button->text().isEmpty() &&
                !showsItsKey(button))
                commands << button;
        if (commands.isEmpty())
            return;
        // From the first command on, as the keys would come to it from the window's other controls.
        QWidget* from = QApplication::focusWidget();
        if (!from || !window->isAncestorOf(from) || !from->isVisible())
            commands.first()->setFocus(Qt::TabFocusReason);
        const QSet<QWidget*> reached = tabWalk(window);
        for (QAbstractButton* button : commands) {
            const QAction* command = commandOf(button);
            if (!reached.contains(button) && !reachedThroughItsHolder(button, reached) &&
                !(command && inTheMenus(top, command)))
                unreached << QString(button->text()).remove(u'&');
        }
    });
    unreached.removeDuplicates();
    EXPECT_TRUE(unreached.isEmpty()) << unreached.join(QStringLiteral("; ")).toStdString();
}

TEST_P(CommandsReached, byTabOrByTheKeyTheyShow) {
    lookAtTheWindow();
}

INSTANTIATE_TEST_SUITE_P(, CommandsReached, ::testing::ValuesIn(kvxtest::EveryWindow()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
