#pragma once

#include "platform/ui/GridColumnConfig.h"

namespace db {
class MemTable;
}

// The column configuration value of a grid from its configuration rows (LoadGridConfig), in their order.
// The column at labelColumn (-1: none) shows "合计" in the footer unless it has a footer summary of its
// own. Rows with an unknown editor kind get a text column, a width of 0 or less the default width.
ui::GridColumnConfig GridColumnsFromConfig(const db::MemTable& rows, int labelColumn = 0);
