#pragma once

#include "shell/PickerEditors.h"

#include <QHash>

// Gives the main window the commands of the master-data windows.
void RegisterMasterDataCommands();

// The editors that the pickers' "新增" opens for the master-data tables (customers, departments, staff and
// the code lists), by table name, for the program's hooks.
QHash<QString, PickerEditor> MasterDataPickerEditors();
