#pragma once

// Gives the main window the commands of every subsystem's windows, as the program does at start.
void RegisterProgramCommands();
