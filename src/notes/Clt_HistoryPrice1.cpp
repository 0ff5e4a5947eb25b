/*
 * Defines ShowHistoryPrice with an empty body, so a call returns at once.
 */
#include "notes/Clt_HistoryPrice1.h"

void ShowHistoryPrice(TFrm_SS_SaleInfo1&) {}
