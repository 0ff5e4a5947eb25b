#include "notes/Clt_ScanBarcode1.h"

void ShowScanBarcode(TFrm_SS_SaleInfo1&) {}
