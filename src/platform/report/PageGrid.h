#pragma once

#include "platform/office/CellSource.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/PreparedReport.h"

#include <QList>
#include <optional>
#include <vector>

namespace report {

// The texts of prepared pages laid onto a cell grid, the pages one below the other: the columns and rows
// run between the edges of the text objects, and an object spanning several cells merges them. An object
// whose first cell another object already holds adds its text to that cell, so no text is lost and no
// merged blocks overlap. A text object that shows one number alone gives a number cell that keeps how it is
// shown. Column widths and row heights follow the millimetres at 96 dpi.
class PageGrid : public office::CellSource {
public:
    explicit PageGrid(const PreparedReport& report);

    int rowCount() const override { return int(m_rowEdges.size()) - 1; }
    int columnCount() const override { return int(m_columnEdges.size()) - 1; }
    QString caption(int) const override { return {}; }
    int columnWidth(int column) const override;
    QString numberFormat(int) const override { return {}; }
    office::Cell cell(int row, int column) const override;

    bool hasCaptionRow() const override { return false; }
    int rowHeight(int row) const override;
    QList<office::CellRange> mergedRanges() const override { return m_merges; }

private:
    struct Placed {
        QRectF rect; // millimetres, the pages stacked
        QString text;
        std::optional<DisplayFormat> format; // a text object's; none for rich text
    };
    void collect(const PreparedReport& report);
    void place();

    std::vector<Placed> m_placed;
    std::vector<double> m_columnEdges;
    std::vector<double> m_rowEdges;
    std::vector<office::Cell> m_cells; // row-major
    std::vector<bool> m_taken;
    QList<office::CellRange> m_merges;
};

} // namespace report
