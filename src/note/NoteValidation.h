#pragma once

#include "note/NoteHeader.h"

#include <QString>

namespace db {
class MemTable;
}
struct NoteSettings;

// The checks of a note before its save, on the rows as posted: the customer (its label's caption without
// the last character + "不能为空，请重新选择！"), rows present ("产品明细不能为空，请新增！"), no empty row,
// the total amount not below 0 unless the note's settings allow it (amtminus, "总金额不能为负数！"), and every
// number within what can be stored and written out in capitals (NoteBeyondLimits). An empty row is the one
// the three searches over goodsid, tablecode and name agree on, and also any row with neither code nor name,
// which would otherwise be stored as a nameless product. Returns the first refusal, or "" with the totals of
// the rows.
QString ValidateNote(const QString& customerText, const QString& customerCaption, const db::MemTable& rows,
                     const NoteSettings& settings, NoteTotals& totals);
