#pragma once

#include <QString>

// The states of a stored note (ss_sale.billstate) and the actions that move it.
enum class NoteState { Normal = 0, Audited = 1, Voided = 2 };
enum class NoteAction { Void = 0, Unvoid = 1, Delete = 2 };

// The state an action needs; a note in any other state refuses it.
NoteState RequiredState(NoteAction action);
// Whether the action may run on a note in the state (a stored billstate).
bool ActionAllowed(NoteAction action, int state);
// Only a normal note may be changed in the editor; audited and voided ones are shown locked.
bool NoteEditable(int state);

// The result when a database error ends the action: "作废失败！", "反作废失败！", "删除失败！".
QString ActionFailureText(NoteAction action);
// The operation-log text of the action: "【作废】单据", "【反作废】单据", "【删除】单据".
QString ActionLogText(NoteAction action);
// The refusal when the note is not in the required state (or no longer exists).
QString ActionStateText(NoteAction action);
