#pragma once

#include "support/LoginDriver.h"
#include "support/MessageRecorder.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/TempAppFolder.h"

#include <QPointer>
#include <QRect>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

class QMessageBox;
class TFrm_Main;

namespace kvxtest {

// The program as main starts it: every subsystem's commands registered, a fresh program folder, the seeded
// administrator logged in through the login window, the main window on the screen. Message boxes are
// answered No, so that nothing a walk through the windows touches is deleted or changed.
class RunningProgram : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a command, or clicks a button, triggers a menu item or clicks a widget of the window by its
    // object name; a menu item without a name is found by its caption; "key:" and xdotool's names of keys
    // ("key:Return", "key:shift+Tab") press them through the window system; "menu:" and an item's object name
    // opens the focused control's menu with the Menu key and chooses the item with Enter.
    void perform(QWidget* window, const QString& step);

    // Goes the steps from the main window, each opening the next window (a modal dialog or a tab), and
    // runs the visit on the last window once it has loaded; then closes every window it opened. False
    // when a step opened no window.
    bool reach(const QStringList& steps, const std::function<void(QWidget*)>& visit);
    // The same from a window already reached.
    bool reach(QWidget* from, const QStringList& steps, const std::function<void(QWidget*)>& visit) {
        return reachFrom(from, steps, 0, visit);
    }

    // A customer, two goods, a note of today, a department, a customer area, a backup and a line of
    // the log, as a shop has them on its first day.
    void storeShopData();

    PrivateRuntimeFolder runtime;
    TempAppFolder folder;
    MessageRecorder messages{ui::MessageAnswer::No};
    // The login window as it came up at start, before the operator logged in.
    std::function<void(QWidget*)> onLoginWindow;
    // A window the start shows after the login, before it is closed.
    std::function<void(QWidget*)> onStartWindow;
    LoginDriver login{[this](TFrm_Clt_LoginUser& dialog) { logIn(dialog); }};
    QPointer<TFrm_Main> main;

private:
    void logIn(TFrm_Clt_LoginUser& dialog);
    bool reachFrom(QWidget* window, const QStringList& steps, int next,
                   const std::function<void(QWidget*)>& visit);
};

// Waits, running events, until the window shows enabled and no worker runs.
bool settled(QWidget* window);

// Waits until the window is the application's active window and, under a window manager, the one it holds
// active: the window that keys pressed through the window system reach.
bool keysReach(QWidget* window);

// Presses keys (xdotool's names: "Tab", "shift+Tab", "Return", "Menu") through the window system, once the
// modal dialog that is up, or else the active window, has the keyboard focus of the display, and runs the
// events they bring. False when xdotool failed.
bool pressSystemKeys(const QString& keys);

// Types the text through the window system, as pressSystemKeys presses keys.
bool typeSystemText(const QString& text);

// The caption of the button that Enter presses in the message box.
QString enterButtonOf(QMessageBox* box);

// Where the window system has the top-level window: its client area on the screen; null where the window
// system could not tell.
QRect WindowSystemPlace(const QWidget* window);

} // namespace kvxtest
