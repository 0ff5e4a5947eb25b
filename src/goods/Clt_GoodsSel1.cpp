#include "goods/Clt_GoodsSel1.h"

void ShowGoodsSelection(TFrm_SS_SaleInfo1&) {}
