#pragma once

#include "core/SqlText.h"

#include <QString>

namespace db {
class MemTable;
}

// Fills the target from "select <columns> from <table> where <condition> order by <order> limit <rows>"
// ("where 1=1" for an empty condition) on a pooled connection of DataPoolName, without counting the rows
// the condition finds: the first page of a picker, a one-row look-up. Returns false when the load failed;
// the target is then left closed and one "A_10000" line is logged, as LoadQuery does. Never throws.
// Table, columns and order are the program's own text; values come only through the SqlText values.
bool LoadFirstRows(db::MemTable& target, const SqlText& table, const QString& columns, const QString& order,
                   int rows, const SqlCondition& condition);
