/*
 * Defines CopyBillIntoNewNote with an empty body, which ignores its argument.
 */
#include "notes/CopyBill.h"

void CopyBillIntoNewNote(int) {}
