#pragma once

#include "platform/office/CellSource.h"

#include <QList>

namespace ui {
class GridView;
}

// The cells of a grid as an export reads them: its shown columns (captions, widths, display formats as
// number formats) and the given view rows, values typed as the rows hold them, texts as the grid shows them.
class GridCellSource : public office::CellSource {
public:
    GridCellSource(const ui::GridView& view, QList<int> viewRows);
    // Every row of the view, or only the ticked rows when the view ticks rows with check boxes.
    static QList<int> exportedRows(const ui::GridView& view);

    int rowCount() const override { return int(m_rows.size()); }
    int columnCount() const override;
    QString caption(int column) const override;
    int columnWidth(int column) const override;
    QString numberFormat(int column) const override;
    office::Cell cell(int row, int column) const override;

private:
    const ui::GridView& m_view;
    QList<int> m_rows;
};
