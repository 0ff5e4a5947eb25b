/*
 * Serves cells to the export writers straight from two public lists that a test fills itself, one
 * for the columns and one for the rows.
 */
#pragma once

#include "platform/office/CellSource.h"

#include <QList>

namespace kvxtest {

// A table of cells held in memory, to feed the export writers.
class CellTable : public office::CellSource {
public:
    struct Column {
        QString caption;
        int width = 0;
        QString format;
    };

    QList<Column> columns;
    QList<QList<office::Cell>> rows;

    int rowCount() const override { return int(rows.size()); }
    int columnCount() const override { return int(columns.size()); }
    QString caption(int column) const override { return columns[column].caption; }
    int columnWidth(int column) const override { return columns[column].width; }
    QString numberFormat(int column) const override { return columns[column].format; }
    // Nothing checks the indices, and the column count comes from `columns` alone, so each row
    // needs a cell for every column.
    office::Cell cell(int row, int column) const override { return rows[row][column]; }
};

} // namespace kvxtest
