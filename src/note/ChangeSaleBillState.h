#pragma once

#include "note/NoteState.h"

#include <QString>

// Voids, unvoids or deletes one stored note in one transaction of its own, with its operation-log row
// (WriteOperationLog, the note's number and key, the note kind as log flag). "" on success; the state
// refusal when the note is not in the state the action needs, or for an unvoid when another note that is not
// voided holds the number (the duplicate-number text naming it; nothing logged, nothing changed); the
// action's failure text after a database error, which is logged "B_10001". Callable from any thread.
// Kind 0 is the delivery note, the only kind there is.
QString ChangeSaleBillState(int billKind, NoteAction action, qint64 saleId);
