#pragma once

#include "shell/PickerEditors.h"

// Gives the main window the commands of the goods windows.
void RegisterGoodsCommands();

// The editor that the goods picker's "新增" opens, for the program's hooks.
PickerEditor GoodsPickerEditor();
