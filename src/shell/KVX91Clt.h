#pragma once

#include <QString>
#include <future>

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
// Opens a connection of the data file's pool on a thread of its own; the result tells whether it opened.
std::future<bool> StartProbingDatabaseEngine();
// The probe's result; when the file could not be opened says "当前操作系统未安装数据库引擎！".
bool DatabaseEngineThere(std::future<bool>& probe);
// After a successful login: reads the company names into FDM_UserInfo and, for an administrator while the
// first name still holds the shipped brand word, shows the company-information prompt.
void PromptCompanyInformation();
// True when the prompt is due: an administrator and a first company name containing "Tolvane".
bool CompanyInformationDue();
// Ends the run: waits for the workers still running, then ends the main window, the data module and the
// single-instance lock.
void ShutdownProgram();
