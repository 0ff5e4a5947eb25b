#pragma once

// Gives the main window the commands of the master-data windows and the customer picker its "新增".
void RegisterMasterDataCommands();
