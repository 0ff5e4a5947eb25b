#pragma once

// The question before the program ends (the main window's close, the lock's cancel): first every window that
// holds typed work not saved asks its own question, "否" the default, and a "否" keeps the program running;
// then, unless withoutExitQuestion, "是否确定退出系统？". True when the program may end.
bool ConfirmProgramExit(bool withoutExitQuestion = false);
