#pragma once

class TFrm_SS_SaleInfo1;

// The row menu's "产品历史价格": the earlier prices of the current row's goods, shown modally; nothing opens
// while the note has no rows.
void ShowHistoryPrice(TFrm_SS_SaleInfo1& editor);
