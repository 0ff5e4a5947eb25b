#pragma once

#include "core/LoadQuery.h"

namespace db {
class MemTable;
}

// The note rows of the condition with their note's columns and the customer's e-mail (by_e_mail), by note
// number and product code. The note's columns that the rows also have (saleid and the amount digits) come
// from the rows.
LoadResult LoadStatDetails(db::MemTable& target, const SqlCondition& where);

// One row per value of the statistics type's group expression (by_name), split by month (by_date,
// "yyyy-mm", newest first) when asked: the sums of the ten measures, 0 where a group has no values.
LoadResult LoadStatSummary(db::MemTable& target, const SqlCondition& where, int statType, bool byMonth);
