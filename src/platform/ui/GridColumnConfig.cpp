/*
 * Searches and filters a grid's columns by walking them in display order, so the first of several
 * columns with the same field is found.
 */
#include "platform/ui/GridColumnConfig.h"

namespace ui {

int GridColumnConfig::indexOfField(const QString& field) const {
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QList<GridColumn> GridColumnConfig::visibleColumns() const {
    QList<GridColumn> shown;
    for (const GridColumn& column : columns)
        if (column.visible)
            shown.append(column);
    return shown;
}

} // namespace ui
