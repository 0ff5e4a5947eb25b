#include "queries/QueryCommands.h"

#include "queries/SS_SaleQuery1.h"
#include "shell/MainCommands.h"

void RegisterQueryCommands() {
    SetCommandHandler(QStringLiteral("B_Y_BillCx"), [](TFrm_Main&) { ShowSaleQuery(); });
}
