#pragma once

#include "shell/PickerEditors.h"

#include <QHash>
#include <QString>
#include <functional>

class NoteDocument;
class QWidget;

// The login dialog's modes as the main window opens it.
enum class MainLoginMode { ChangeOperator = 2, Lock = 3 };

// Everything a lower layer of the program is told about a higher one: the program (src/program) fills it in
// once at start, before the main window exists, and the layers only read it. A hook left empty does nothing;
// a test sets the few it needs and clears them again.
struct ProgramHooks {
    // Start-up and exit (administration).
    // The company-information dialog of the start-up prompt, shown modally.
    std::function<void()> companyInfoPrompt;
    // The backup on exit; runs on the exit worker, writes only when B_flag0 is 1.
    std::function<void()> exitBackup;
    // Starts a downloaded upgrader once it has been verified; runs on the UI thread as the last step of the
    // exit.
    std::function<void()> runUpgrader;
    // Gives the program folder this release's report templates where it still holds those an earlier release
    // shipped (printing); runs on the login worker at start, after the schema upgrade.
    std::function<void()> upgradeShippedTemplates;

    // The main window's change of operator, lock and idle timer (login).
    // Shows the login dialog modally in the mode and returns whether an operator logged in (LoginSucceeded).
    std::function<bool(MainLoginMode mode)> showLoginDialog;
    // Asked on every tick of the lock timer (10 s): true when the operator has been idle for
    // IdleLockMinutes minutes (never when that is 0 or less).
    std::function<bool()> idleLockDue;

    // The editors of the pickers' "新增", by table name (compared exactly); a picker of a table without one
    // has its "新增" disabled (master data, goods).
    QHash<QString, PickerEditor> pickerEditors;

    // The note row menu's batch goods selection over parent (goods); without it the menu item does nothing.
    std::function<void(NoteDocument& note, QWidget* parent)> batchGoodsSelection;
};

inline ProgramHooks AppHooks;
