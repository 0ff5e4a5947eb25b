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
// Each of the three database files is there, in the order data, grid, update; else says which is missing
// ("数据文件丢失！", "表格文件丢失！", "更新文件丢失！").
bool CheckDataFiles();
// Creates the data module; an error of its constructor reaches the caller.
void CreateDataModule();
// On a thread of its own, opens each of the three files through its pool definition and reads a table
// every file of its kind holds. The result is "" when all three are usable; else, for the first that is
// not, the text that names the file and says it is damaged (the failure is logged), or
// "当前操作系统未安装数据库引擎！" where the pool has no definition of it.
std::future<QString> StartProbingDatabaseEngine();
// The probe's result: true when it found nothing; else shows its text and returns false.
bool DatabaseEngineThere(std::future<QString>& probe);
// After a successful login: reads the company names into FDM_UserInfo and, for an administrator while the
// first name still holds the shipped brand word, shows the company-information prompt.
void PromptCompanyInformation();
// True when the prompt is due: an administrator and a first company name containing "Tolvane".
bool CompanyInformationDue();
// Ends the run: waits for the workers still running, then ends the main window, the data module and the
// single-instance lock.
void ShutdownProgram();
