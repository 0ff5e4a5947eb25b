/*
 * Keeps the rules for voiding, unvoiding and deleting a note in one table, from which the required
 * state and the texts of an action are looked up; nothing here changes a note.
 */
#include "note/NoteState.h"

#include <array>

namespace {

struct ActionRow {
    NoteState required;
    const char* failure;
    const char* log;
    const char* state;
};

// In the order of NoteAction's values, which serve as the index: Delete is 2 and takes the third
// row.
constexpr std::array<ActionRow, 3> Actions = {{
    {NoteState::Normal, "作废失败！", "【作废】单据", "单据状态已改变或已删除！"},
    {NoteState::Voided, "反作废失败！", "【反作废】单据", "单据状态已改变或已删除！"},
    {NoteState::Normal, "删除失败！", "【删除】单据", "单据已作废或已删除！"},
}};

const ActionRow& rowOf(NoteAction action) {
    return Actions[std::size_t(action)];
}

} // namespace

NoteState RequiredState(NoteAction action) {
    return rowOf(action).required;
}

bool ActionAllowed(NoteAction action, int state) {
    return state == int(RequiredState(action));
}

bool NoteEditable(int state) {
    return state == int(NoteState::Normal);
}

QString ActionFailureText(NoteAction action) {
    return QString::fromUtf8(rowOf(action).failure);
}

QString ActionLogText(NoteAction action) {
    return QString::fromUtf8(rowOf(action).log);
}

QString ActionStateText(NoteAction action) {
    return QString::fromUtf8(rowOf(action).state);
}
