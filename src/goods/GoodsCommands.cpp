#include "goods/GoodsCommands.h"

#include "goods/AA_GoodsEdit1.h"
#include "goods/AA_GoodsList.h"
#include "goods/Clt_GoodsSel1.h"
#include "shell/MainCommands.h"
#include "shell/PickerEditors.h"

void RegisterGoodsCommands() {
    SetCommandHandler(QStringLiteral("B_B_GoodsList"), [](TFrm_Main&) { ShowGoodsList(); });
    RegisterPickerEditor(QStringLiteral("aa_goods"), [](const PickerAddRequest& request) {
        OpenGoodsEditor(request.owner, request.targetView, 0, request.proposedName);
    });
}
