/*
 * Answers which state a bill must be in for an action and which texts go with it, from one table
 * row per action. Only BillEditable stands apart and tests the state directly.
 */
#include "notes/BillState.h"

#include <array>

namespace {

struct ActionRow {
    BillState required;
    const char* failure;
    const char* log;
    const char* state;
};

// Indexed by the numeric value of BillAction, so the rows must keep that enum's order.
constexpr std::array<ActionRow, 3> Actions = {{
    {BillState::Normal, "作废失败！", "【作废】单据", "单据状态已改变或已删除！"},
    {BillState::Voided, "反作废失败！", "【反作废】单据", "单据状态已改变或已删除！"},
    {BillState::Normal, "删除失败！", "【删除】单据", "单据已作废或已删除！"},
}};

const ActionRow& rowOf(BillAction action) {
    return Actions[std::size_t(action)];
}

} // namespace

BillState RequiredState(BillAction action) {
    return rowOf(action).required;
}

bool ActionAllowed(BillAction action, int state) {
    return state == int(RequiredState(action));
}

bool BillEditable(int state) {
    return state == int(BillState::Normal);
}

QString ActionFailureText(BillAction action) {
    return QString::fromUtf8(rowOf(action).failure);
}

QString ActionLogText(BillAction action) {
    return QString::fromUtf8(rowOf(action).log);
}

QString ActionStateText(BillAction action) {
    return QString::fromUtf8(rowOf(action).state);
}
