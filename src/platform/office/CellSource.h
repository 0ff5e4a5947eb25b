#pragma once

#include "platform/office/Cell.h"

#include <QList>
#include <QString>

namespace office {

// A block of merged cells; rows and columns count as cell() counts them, the last ones included.
struct CellRange {
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;
};

// What an export writer reads: a table of typed cells under captioned columns. Each column may carry a
// width in pixels (0: the default) and a spreadsheet number format ("": general) for its numbers.
class CellSource {
public:
    virtual ~CellSource() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString caption(int column) const = 0;
    virtual int columnWidth(int column) const = 0;
    virtual QString numberFormat(int column) const = 0;
    virtual Cell cell(int row, int column) const = 0;

    // A sheet laid out from the positions of a page has no caption row, merges cells and gives rows their
    // own heights.
    virtual bool hasCaptionRow() const { return true; }
    virtual int rowHeight(int /*row*/) const { return 0; } // pixels; 0: the default
    virtual QList<CellRange> mergedRanges() const { return {}; }
};

} // namespace office
