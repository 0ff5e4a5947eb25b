#pragma once

#include <functional>

class TFrm_SS_SaleInfo1;

// The row menu's batch goods selection. The goods subsystem, which builds the selection window, registers
// it at start-up; until then the menu item does nothing. UI thread only.
using BatchGoodsSelector = std::function<void(TFrm_SS_SaleInfo1&)>;
void SetBatchGoodsSelector(BatchGoodsSelector selector);
// Shows the registered selection window over the editor; false when none is registered.
bool ShowBatchGoodsSelection(TFrm_SS_SaleInfo1& editor);
