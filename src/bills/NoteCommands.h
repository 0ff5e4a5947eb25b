#pragma once

// Gives the main window the commands of the delivery-note windows ("送货开单"). Called once at start-up,
// before the main window exists.
void RegisterNoteCommands();

class TFrm_Main;

// The new-note command's tab rule: the open new-note window comes to the front, otherwise one is made.
// With a key above 0 the window's editor becomes a copy of that stored note. No right is tested here.
void OpenNewNoteWindow(TFrm_Main& main, int copySaleId);
