#pragma once

// Gives the main window the commands of the delivery-note windows ("送货开单"). Called once at start-up,
// before the main window exists.
void RegisterNoteCommands();
