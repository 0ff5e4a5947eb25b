/*
 * Keeps one replaceable function that lets the user pick goods for a note; until one is set,
 * ShowBatchGoodsSelection does nothing and returns false.
 */
#include "bills/BatchGoodsSelection.h"

namespace {

BatchGoodsSelector& Selector() {
    static BatchGoodsSelector selector;
    return selector;
}

} // namespace

void SetBatchGoodsSelector(BatchGoodsSelector selector) {
    Selector() = std::move(selector);
}

bool ShowBatchGoodsSelection(NoteDocument& note, QWidget* parent) {
    if (!Selector())
        return false;
    Selector()(note, parent);
    return true;
}
