#pragma once

#include "shell/ProgramHooks.h"

#include <QtGlobal>
#include <functional>

// The login's side of the main window's change of operator, lock and idle timer: what the program sets as
// AppHooks.showLoginDialog and AppHooks.idleLockDue.

// Starts following the program's input events for the idle time. Called by the start-up once the
// application object exists.
void StartIdleTracking();

// Shows the login dialog in the mode, owned by the main window, and returns whether an operator logged in.
// Leaving the lock through "退出系统" starts the main window's exit worker.
bool ShowLoginForMain(MainLoginMode mode);

// Where the idle time comes from: the desktop's (X screen saver) when the program runs on X, else the time
// since the program's last input event. Tests put their own; an empty source restores that.
void SetIdleSource(std::function<qint64()> source);

// True when the operator has been idle for IdleLockMinutes minutes (never when that is 0 or less).
bool IdleLockDue();
