#include "printing/PrintingCommands.h"

#include "printing/PR_PrintCfgList.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"

void RegisterPrintingCommands() {
    SetCommandHandler(QStringLiteral("B_T_Dypz"), [](TFrm_Main& main) { ShowPrintStyleManager(&main); });
}
