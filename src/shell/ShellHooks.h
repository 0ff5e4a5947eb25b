#pragma once

#include <functional>

// Steps of start-up and exit that later subsystems of the program provide. Each is set once at start-up,
// before the main window exists; a step left empty does nothing.
struct ShellHooks {
    // The company-information dialog of the start-up prompt (administration), shown modally.
    std::function<void()> companyInfoPrompt;
    // The backup on exit (administration); runs on the exit worker, writes only when B_flag0 is 1.
    std::function<void()> exitBackup;
    // Starts a downloaded upgrader once it has been verified (online update); runs on the UI thread as the
    // last step of the exit.
    std::function<void()> runUpgrader;
};

inline ShellHooks MainShellHooks;

// What the main window needs of the login unit: the login dialog in its change-of-operator and lock modes,
// and the idle test of the lock timer. The login unit fills it in at start-up.
struct LoginLink {
    enum Mode { ChangeOperator = 2, Lock = 3 };
    // Shows the login dialog modally in the mode and returns whether an operator logged in (LoginSucceeded).
    std::function<bool(Mode mode)> showLoginDialog;
    // Asked on every tick of the lock timer (10 s): true when the operator has been idle for
    // IdleLockMinutes minutes (never when that is 0 or less).
    std::function<bool()> idleLockDue;
};

inline LoginLink MainLoginLink;
