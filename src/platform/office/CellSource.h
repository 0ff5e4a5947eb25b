#pragma once

#include "platform/office/Cell.h"

#include <QString>

namespace office {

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
};

} // namespace office
