#pragma once

// Gives the main window the commands of the note query and the statistics windows.
void RegisterQueryCommands();
