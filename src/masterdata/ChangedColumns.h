#pragma once

#include "core/TableWriters.h"

namespace db {
class MemTable;
}

// The columns of an update: those of the boxes whose value differs from the stored row's, in the boxes'
// order. Texts are compared exactly (letter case included); a flag (a bool value) against the stored
// column read as a truth value.
ColumnValues ChangedColumns(const ColumnValues& boxes, const db::MemTable& stored);
