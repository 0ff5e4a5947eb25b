/*
 * Holds one selector callback for the whole program, stored by SetBatchGoodsSelector and run by
 * ShowBatchGoodsSelection, which returns false while it is empty.
 */
#include "notes/BatchGoodsSelection.h"

namespace {

BatchGoodsSelector& Selector() {
    static BatchGoodsSelector selector;
    return selector;
}

} // namespace

void SetBatchGoodsSelector(BatchGoodsSelector selector) {
    Selector() = std::move(selector);
}

bool ShowBatchGoodsSelection(TFrm_SS_SaleInfo1& editor) {
    if (!Selector())
        return false;
    Selector()(editor);
    return true;
}
