#pragma once

// Gives the main window the commands of the printing windows (the print-style manager "打印配置").
// Called once at start-up, before the main window exists.
void RegisterPrintingCommands();
