#pragma once

#include "platform/office/CellSource.h"

#include <QList>
#include <optional>
#include <vector>

namespace ui {
class GridView;
}

// The cells of a grid as an export reads them: its shown columns (captions, widths, display formats as
// number formats) and the given view rows, values typed as the rows hold them, texts as the grid shows them.
// A group row gives its caption and the summaries it shows, a group footer its summaries, and a last row
// the footer summaries of the grid, when it has any: over every row, or over the given data rows in a grid
// that ticks the rows it exports. Summaries that show a number are numbers.
class GridCellSource : public office::CellSource {
public:
    GridCellSource(const ui::GridView& view, QList<int> viewRows);
    // Every row of the view, or only the ticked rows when the view ticks rows with check boxes.
    static QList<int> exportedRows(const ui::GridView& view);

    int rowCount() const override { return int(m_rows.size()) + (m_hasFooter ? 1 : 0); }
    int columnCount() const override;
    QString caption(int column) const override;
    int columnWidth(int column) const override;
    QString numberFormat(int column) const override;
    office::Cell cell(int row, int column) const override;

private:
    office::Cell dataCell(int viewRow, int column) const;
    office::Cell footerCell(int column) const;

    const ui::GridView& m_view;
    QList<int> m_rows;
    bool m_hasFooter = false;
    // The source rows the footer summarises in a grid that ticks the rows it exports.
    std::optional<std::vector<int>> m_footerRows;
};
