#pragma once

// The commands of the main window's ribbon and application menu, one row each. A row names its item, its
// caption, where it stands and how it is guarded; its handler is either the shell's own, in the row, or one
// that the subsystem owning the window registers with SetCommandHandler at start-up. A command without a
// handler is shown disabled until its subsystem registers one.

#include <QList>
#include <QString>
#include <functional>

class TFrm_Main;

using CommandHandler = std::function<void(TFrm_Main&)>;

enum class CommandCheck {
    None,
    Right,         // HasRight(rightCode); refused with RefusalTextForCode
    Administrator, // IsAdministrator(); refused with AdminRefusalText
};

struct MainCommand {
    const char* name;    // item name, "B_B_CustomerList"; the action's object name
    const char* caption; // "客户目录"
    const char* tab;     // ribbon tab, or nullptr for the application menu
    int group;           // group of the tab, or section of the menu (sections are parted by a line)
    CommandCheck check;
    const char* rightCode;      // for CommandCheck::Right
    void (TFrm_Main::*click)(); // the shell's own handler (item name + "Click"), or nullptr
    const char* glyph;          // the picture's sign
    const char* shortcut;       // "F12", or nullptr
};

// Every command, in the order of the ribbon's tabs and groups, then the application menu.
const QList<MainCommand>& MainCommands();
// The row of the name, or nullptr.
const MainCommand* FindMainCommand(const QString& name);

// Gives a command its handler (an empty one takes it away again). Called by the subsystems once at
// start-up, before the main window exists; the main window enables the commands that have a handler.
void SetCommandHandler(const QString& name, CommandHandler handler);
// The registered handler, else the row's own; empty when the command is not available yet.
CommandHandler CommandHandlerOf(const QString& name);
bool CommandAvailable(const QString& name);

// Runs the command as its button does: nothing when it has no handler; otherwise its check, and on refusal
// the refusal text in the information box; else its handler. True when the handler ran.
bool RunMainCommand(TFrm_Main& main, const QString& name);
