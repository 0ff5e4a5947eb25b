#pragma once

#include "note/NoteHeader.h"

#include <QString>

namespace db {
class MemTable;
}

// The largest amount a note or a row stores: the capital amount and its digit columns end at 仟亿, so an
// amount has at most 12 integer digits.
inline constexpr double LargestNoteAmount = 999999999999.99;
// The largest other number of a row or a total: what the number editors take.
inline constexpr double LargestNoteNumber = 999999999999999.0;

// "" when every number of the rows and every total can be stored and written out as it is; else the
// refusal for the first that cannot, naming the row and the column: an amount (amt, taxamt, costamt,
// profit and their totals) beyond LargestNoteAmount, any other number beyond LargestNoteNumber, or a value
// that is not a finite number.
QString NoteBeyondLimits(const db::MemTable& rows, const NoteTotals& totals);
