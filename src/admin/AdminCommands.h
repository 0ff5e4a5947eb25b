#pragma once

// Gives the main window the commands and start-up steps of the administration windows built so far
// (company information, compaction, backups). Called once at start-up, before the main window exists.
void RegisterAdminCommands();
