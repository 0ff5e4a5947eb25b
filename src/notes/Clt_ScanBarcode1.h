#pragma once

class TFrm_SS_SaleInfo1;

// The row menu's "扫描编号条码": the scan window over the editor's note, shown modally.
void ShowScanBarcode(TFrm_SS_SaleInfo1& editor);
