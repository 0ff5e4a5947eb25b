#pragma once

// Gives the main window the commands of every subsystem's windows and sets the program's hooks (AppHooks),
// by which the lower layers reach the higher ones, as the program does at start.
void RegisterProgramCommands();
