#pragma once

#include "core/SaveRequest.h"
#include "note/NoteHeader.h"

#include <optional>

namespace db {
class MemTable;
}

// Where the note's number comes from: given with the note (a worksheet's, stored as it is), proposed by the
// program when the note was opened (another number where it is taken by the time of the save), or typed by
// the operator (refused where another note not voided has it).
enum class NoteNumberOrigin { Given, Proposed, Typed };

// What the save of one note is made of, taken from the editor on the UI thread.
struct NoteSaveInput {
    int billMode = 0; // 0 new note, 1 stored note
    qint64 saleId = 0;
    NoteHeader header;
    NoteNumberOrigin numberOrigin = NoteNumberOrigin::Given;
    NoteTotals totals{};
    // The header as loaded; a stored note without one cannot be saved.
    std::optional<StoredNote> stored;
    QString amountUnit; // written before the total amount's text in its digit columns (amtunit)
};

// The save request of a note for the save engine: a new note names the header columns with their values
// (the texts only when not null: an empty text given as such is stored empty), a stored note only the columns
// that differ from the loaded header (a changed total amount with its capital text and digit columns); the
// rows as the change set of the rows table (detail table 0, "ss_saledetail"). No request (std::nullopt) when
// a stored note has nothing to save. Values travel as JSON values, never as SQL text.
std::optional<SaveRequest> BuildNoteSaveRequest(const NoteSaveInput& input, const db::MemTable& rows);

// What a save ended with: "" saved (key the stored note's saleid, billCode the number it was stored under),
// else the message.
struct NoteSaveResult {
    QString message;
    qint64 key = 0;
    QString billCode;
};

// Runs the request through the save engine with the learning of the note; on any error "保存失败！".
NoteSaveResult RunNoteSaveRequest(const SaveRequest& request);
