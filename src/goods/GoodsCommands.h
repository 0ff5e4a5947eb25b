#pragma once

// Gives the main window the commands of the goods windows, the goods picker its "新增" and the note editor
// its batch goods selection.
void RegisterGoodsCommands();
