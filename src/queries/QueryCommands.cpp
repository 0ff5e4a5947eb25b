/*
 * Binds two command names to handlers that open the detail and the total statistics as tabs of the
 * main window, each window being created by a factory with the main window as its owner.
 */
#include "queries/QueryCommands.h"

#include "queries/SS_SaleDetail1.h"
#include "queries/SS_SaleTotal1.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"

void RegisterQueryCommands() {
    SetCommandHandler(QStringLiteral("B_Y_BillMxTj"), [](TFrm_Main& main) {
        main.OpenTabWindow(QStringLiteral("单据明细统计"),
                           [](TFrm_Main& m) { return new TFrm_SS_SaleDetail1(&m); });
    });
    SetCommandHandler(QStringLiteral("B_Y_BillHzTj"), [](TFrm_Main& main) {
        main.OpenTabWindow(QStringLiteral("单据汇总统计"),
                           [](TFrm_Main& m) { return new TFrm_SS_SaleTotal1(&m); });
    });
}
