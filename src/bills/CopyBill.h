#pragma once

// Copies the stored note into a new note: the new-note window ("送货开单") opens, or takes the copy when it
// is open, with the header and rows of the note of the key.
void CopyBillIntoNewNote(int saleId);
