#pragma once

#include <QString>

class TFrm_Main;

// The program's entry point: start-up, then the message loop. Always returns 0.
int WinMain(int argc, char** argv);

// Start-up up to the main window, on an existing application object. appRoot is the program folder.
// Returns the main window, or null when start-up ended (its message, if any, was shown).
TFrm_Main* StartProgram(const QString& appRoot);

void InitGlobals();
bool CheckSingleInstance();
bool CheckDataFiles();
// Creates the data module; an error of its constructor reaches the caller.
void CreateDataModule();
bool ProbeDatabaseEngine();
// Ends the run: main window, data module and the single-instance lock.
void ShutdownProgram();
