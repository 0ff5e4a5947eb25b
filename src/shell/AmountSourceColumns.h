#pragma once

#include "platform/ui/GridColumnConfig.h"

#include <QStringList>

namespace db {
class MemTable;
}
namespace ui {
class GridView;
}

// The columns a note row's amount is computed from beside its price and amount, as the printed note shows
// them: 折后单价 where a row carries a discount, 税率 and 税额 where it carries a tax rate. A layout that
// hides them (the shipped one, an industry's, an operator's own) shows them while the rows shown need them,
// each after the column it follows; the layout itself, as stored, is left as it is.
class AmountSourceColumns {
public:
    AmountSourceColumns() = default;
    // The columns of the grid's configuration rows (all of them, shown and hidden: LoadGridConfig with
    // visibleOnly false) that the layout hides.
    static AmountSourceColumns of(const db::MemTable& configRows);
    // The fields of the rows that tell whether they are needed, and those they show.
    static QStringList fields();

    // The layout with the hidden columns the rows need.
    ui::GridColumnConfig shownFor(const ui::GridColumnConfig& layout, const db::MemTable& rows) const;
    // Gives the grid that configuration, keeping its current cell; nothing when it has it already.
    void show(ui::GridView* grid, const ui::GridColumnConfig& layout, const db::MemTable& rows) const;

private:
    QList<ui::GridColumn> m_hidden;
};
