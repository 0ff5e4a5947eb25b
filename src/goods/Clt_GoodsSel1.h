#pragma once

class TFrm_SS_SaleInfo1;

// The batch goods selection window over the editor's note, shown modally.
void ShowGoodsSelection(TFrm_SS_SaleInfo1& editor);
