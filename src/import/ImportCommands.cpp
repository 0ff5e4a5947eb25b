/*
 * Ties the main window's three import commands to a modal wizard, each with its own starting kind.
 */
#include "import/ImportCommands.h"

#include "import/AA_InputData1.h"
#include "import/fields/ImportFields.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"

void ShowImportWizard(TFrm_Main& main, int mode) {
    main.SetMainTimersEnabled(false);
    {
        // exec() blocks until the wizard is closed, and the inner scope destroys it before the
        // timers start again.
        TFrm_AA_InputData1 wizard(&main);
        wizard.ImportMode = mode;
        wizard.exec();
    }
    main.SetMainTimersEnabled(true);
}

void RegisterImportCommands() {
    SetCommandHandler(QStringLiteral("B_B_Input_Goods"),
                      [](TFrm_Main& m) { ShowImportWizard(m, ImportGoods); });
    SetCommandHandler(QStringLiteral("B_B_CustomerInput"),
                      [](TFrm_Main& m) { ShowImportWizard(m, ImportCustomers); });
    SetCommandHandler(QStringLiteral("B_Y_Input_Bill"),
                      [](TFrm_Main& m) { ShowImportWizard(m, ImportNotesByLine); });
}
