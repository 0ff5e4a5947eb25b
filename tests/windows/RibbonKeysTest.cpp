// The ribbon of the program as main starts it, driven by the keyboard alone.
#include "RunningProgram.h"

#include "platform/ui/Ribbon.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"

#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

class RibbonKeys : public kvxtest::RunningProgram {
protected:
    void SetUp() override {
        kvxtest::RunningProgram::SetUp();
        if (HasFatalFailure())
            return;
        // Each ribbon command notes that it ran, instead of opening its window.
        for (const MainCommand& command : MainCommands()) {
            if (!command.tab)
                continue;
            const QString name = QString::fromLatin1(command.name);
            kept.insert(name, CommandHandlerOf(name));
            SetCommandHandler(name, [this, name](TFrm_Main&) { ran << name; });
        }
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }
    void TearDown() override {
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            SetCommandHandler(it.key(), it.value());
        kvxtest::RunningProgram::TearDown();
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    static void press(Qt::Key key) {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), key);
    }

    QHash<QString, CommandHandler> kept;
    QStringList ran;
};

QString nameOf(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QToolButton*>(widget))
        return button->text();
    return widget ? QString::fromLatin1(widget->metaObject()->className()) : QStringLiteral("(none)");
}

// F10 and the tabs, then on each tab Down, Left and Right reach every button, and Enter or Space presses it.
TEST_F(RibbonKeys, everyButtonOfEveryTabIsReachedAndPressedByKeys) {
    ui::Ribbon* ribbon = main->dxRibbon1;
    auto* tabs = ribbon->findChild<QTabBar*>(QStringLiteral("RibbonTabs"));
    ASSERT_NE(tabs, nullptr);
    press(Qt::Key_F10);
    ASSERT_EQ(focused(), ribbon->applicationButton());
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), tabs);
    for (int tab = 0; tab < ribbon->tabCount(); ++tab) {
        SCOPED_TRACE(ribbon->tabText(tab).toStdString());
        if (tab > 0)
            press(Qt::Key_Right);
        ASSERT_EQ(ribbon->currentTab(), tab);
        ran.clear();
        press(Qt::Key_Down);
        QStringList expected;
        const QList<QToolButton*> buttons = ribbon->buttons(tab);
        for (int i = 0; i < buttons.size(); ++i) {
            ASSERT_EQ(focused(), buttons[i])
                << nameOf(focused()).toStdString() << " instead of " << buttons[i]->text().toStdString();
            press(i % 2 ? Qt::Key_Space : Qt::Key_Return);
            expected << buttons[i]->defaultAction()->objectName();
            EXPECT_EQ(ran, expected) << buttons[i]->text().toStdString();
            if (i + 1 < buttons.size())
                press(Qt::Key_Right);
        }
        // Right stops at the last button, Left goes back; Up returns to the tabs.
        press(Qt::Key_Right);
        EXPECT_EQ(focused(), buttons.last());
        if (buttons.size() > 1) {
            press(Qt::Key_Left);
            EXPECT_EQ(focused(), buttons[buttons.size() - 2]);
        }
        press(Qt::Key_Up);
        ASSERT_EQ(focused(), tabs);
    }
}

// Tab walks on from the tabs through the shown tab's buttons; a click on a button keeps the focus where it
// was.
TEST_F(RibbonKeys, tabWalksTheShownButtonsAndAClickLeavesTheFocus) {
    ui::Ribbon* ribbon = main->dxRibbon1;
    ribbon->setCurrentTab(2);
    press(Qt::Key_F10);
    press(Qt::Key_Tab);
    const QList<QToolButton*> buttons = ribbon->buttons(2);
    for (QToolButton* button : buttons) {
        press(Qt::Key_Tab);
        ASSERT_EQ(focused(), button) << nameOf(focused()).toStdString();
    }
    // On past the last button, out of the ribbon.
    press(Qt::Key_Tab);
    QWidget* before = focused();
    ASSERT_NE(before, nullptr);
    ASSERT_FALSE(ribbon->isAncestorOf(before)) << nameOf(before).toStdString();
    QTest::mouseClick(buttons.first(), Qt::LeftButton);
    EXPECT_EQ(ran, QStringList{buttons.first()->defaultAction()->objectName()});
    EXPECT_EQ(focused(), before);
}

} // namespace

namespace {

using RibbonEsc = kvxtest::RunningProgram;

// Esc gives the keys back from the ribbon to the control they came from, and after a command that closed
// every window (全部关闭) to a control of the main window outside the ribbon.
TEST_F(RibbonEsc, givesTheKeysBackToTheWindow) {
    ui::Ribbon* ribbon = main->dxRibbon1;
    ASSERT_TRUE(RunMainCommand(*main, QStringLiteral("B_B_CustomerList")));
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QWidget* working = QApplication::focusWidget();
    ASSERT_NE(working, nullptr);
    ASSERT_FALSE(ribbon->isAncestorOf(working));
    QTest::keyClick(working, Qt::Key_F10);
    ASSERT_EQ(QApplication::focusWidget(), ribbon->applicationButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), working);

    QToolButton* closeAll = nullptr;
    for (int tab = 0; tab < ribbon->tabCount() && !closeAll; ++tab)
        for (QToolButton* button : ribbon->buttons(tab))
            if (button->defaultAction() &&
                button->defaultAction()->objectName() == QLatin1String("B_C_Qbgb")) {
                ribbon->setCurrentTab(tab);
                closeAll = button;
            }
    ASSERT_NE(closeAll, nullptr);
    closeAll->setFocus(Qt::TabFocusReason);
    QTest::keyClick(closeAll, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < 2 && QApplication::focusWidget() && ribbon->isAncestorOf(QApplication::focusWidget());
         ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    EXPECT_FALSE(ribbon->isAncestorOf(now)) << nameOf(now).toStdString();
    EXPECT_EQ(now->window(), main.data());
}

} // namespace
