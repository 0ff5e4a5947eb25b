#pragma once

namespace db {
class MemTable;
}

// Replaces the target's structure and rows with a copy of the source's, with an empty change log; an
// inactive source leaves the target closed.
void CopyMemTable(const db::MemTable& source, db::MemTable& target);
