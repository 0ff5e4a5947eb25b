#include "shell/GridCellSource.h"

#include "platform/ui/GridModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/NumberFormat.h"

#include <numeric>

namespace {

using RowKind = ui::GridModel::RowKind;

office::Cell summaryCell(const ui::GridModel::SummaryValue& summary, const QString& format) {
    if (summary.text.isEmpty())
        return office::Cell::empty();
    return summary.isNumber ? office::Cell::fromNumber(summary.number, summary.text, format)
                            : office::Cell::fromText(summary.text);
}

} // namespace

GridCellSource::GridCellSource(const ui::GridView& view, QList<int> viewRows)
    : m_view(view), m_rows(std::move(viewRows)) {
    const ui::GridModel& model = *m_view.gridModel();
    for (int c = 0; c < model.columnCount(); ++c)
        m_hasFooter = m_hasFooter || model.column(c).footer.isSet();
    if (!m_view.hasRowCheckBoxes())
        return;
    m_footerRows.emplace();
    for (const int row : m_rows)
        if (model.rowKind(row) == RowKind::Data)
            m_footerRows->push_back(model.sourceRow(row));
}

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
    if (row == int(m_rows.size()))
        return footerCell(column);
    const ui::GridModel& model = *m_view.gridModel();
    const int viewRow = m_rows[row];
    const RowKind kind = model.rowKind(viewRow);
    if (kind == RowKind::Data)
        return dataCell(viewRow, column);
    const int group = model.groupOfRow(viewRow);
    if (kind == RowKind::GroupHeader && column == 0)
        return office::Cell::fromText(model.groupCaption(group));
    const auto position =
        kind == RowKind::GroupHeader ? ui::SummaryPosition::GroupRow : ui::SummaryPosition::Footer;
    return summaryCell(model.groupSummaryValue(group, column, position),
                       model.column(column).groupSummary.format);
}

office::Cell GridCellSource::footerCell(int column) const {
    const ui::GridModel& model = *m_view.gridModel();
    return summaryCell(model.footerValue(column, m_footerRows ? &*m_footerRows : nullptr),
                       model.column(column).footer.format);
}

office::Cell GridCellSource::dataCell(int viewRow, int column) const {
    const QModelIndex index = m_view.model()->index(viewRow, column);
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
