#include "shell/GridCellSource.h"

#include "platform/ui/GridModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/NumberFormat.h"

#include <numeric>

GridCellSource::GridCellSource(const ui::GridView& view, QList<int> viewRows)
    : m_view(view), m_rows(std::move(viewRows)) {}

QList<int> GridCellSource::exportedRows(const ui::GridView& view) {
    if (view.hasRowCheckBoxes())
        return view.selectedRows();
    QList<int> rows;
    rows.resize(view.model()->rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

int GridCellSource::columnCount() const {
    return m_view.model()->columnCount();
}

QString GridCellSource::caption(int column) const {
    return m_view.shownColumn(column).caption;
}

int GridCellSource::columnWidth(int column) const {
    return m_view.columnWidth(column);
}

QString GridCellSource::numberFormat(int column) const {
    return m_view.shownColumn(column).displayFormat;
}

office::Cell GridCellSource::cell(int row, int column) const {
    const QModelIndex index = m_view.model()->index(m_rows[row], column);
    const QVariant value = index.data(Qt::EditRole);
    if (value.isNull() || !value.isValid() || value.typeId() == QMetaType::QByteArray)
        return office::Cell::empty();
    const QString shown = m_view.shownText(index);
    // An entry's text stands for the stored code.
    if (m_view.shownColumn(column).editor == ui::EditorKind::ImageCombo)
        return shown.isEmpty() ? office::Cell::empty() : office::Cell::fromText(shown);
    if (value.typeId() == QMetaType::Bool)
        return office::Cell::fromBoolean(value.toBool(), shown);
    return ui::isNumberValue(value) ? office::Cell::fromNumber(value.toDouble(), shown)
                                    : office::Cell::fromText(shown);
}
