#pragma once

// Gives the main window the import commands: goods, customers and delivery notes.
void RegisterImportCommands();

// Shows the import wizard for the kind, with the idle lock off meanwhile.
class TFrm_Main;
void ShowImportWizard(TFrm_Main& main, int mode);
