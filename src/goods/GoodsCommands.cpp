/*
 * Ties the goods windows to the main window: a command handler opens the goods list, and a
 * returned function opens the goods editor for pickers.
 */
#include "goods/GoodsCommands.h"

#include "goods/AA_GoodsEdit1.h"
#include "goods/AA_GoodsList.h"
#include "shell/MainCommands.h"

void RegisterGoodsCommands() {
    SetCommandHandler(QStringLiteral("B_B_GoodsList"), [](TFrm_Main&) { ShowGoodsList(); });
}

PickerEditor GoodsPickerEditor() {
    return [](const PickerAddRequest& request) {
        OpenGoodsEditor(request.owner, request.targetView, 0, request.proposedName);
    };
}
