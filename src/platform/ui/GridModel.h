#pragma once

#include "platform/ui/GridColumnConfig.h"
#include "platform/ui/GridStyles.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <vector>

namespace ui {

// What a GridView shows of its table: the configured columns in their order, values written by the
// columns' display formats, the styles and the cell styler, and the view's own sort order. The source is
// a table model whose horizontal headers are the field names (db::MemTableModel); rows are taken as they
// are or in the sorted order, without copying any value.
class GridModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;
    // The shown columns; a field the source does not have gives an empty, read-only column.
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    const GridColumn& column(int column) const { return m_columns[column]; }
    // The source column of a shown column; -1 for a field the source does not have.
    int sourceColumn(int column) const { return m_sourceColumns.value(column, -1); }
    int sourceRow(int row) const { return m_order.empty() ? row : m_order[size_t(row)]; }
    int viewRow(int sourceRow) const { return m_inverse.empty() ? sourceRow : m_inverse[size_t(sourceRow)]; }

    void setStyles(const GridStyles& styles);
    void setCellStyler(CellStyler styler);
    void setRowStyler(RowStyler styler);
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void clearSort();
    bool isSorted() const { return !m_order.empty(); }

    // The footer summary of a shown column, written by its format; "" for none.
    QString footerText(int column) const;

    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text a value is shown as in a column.
    QString displayText(int column, const QVariant& value) const;

signals:
    // The footer summaries must be drawn again.
    void summariesChanged();

private:
    void mapColumns();
    QVariant styleData(const QModelIndex& index, int role) const;
    void sourceReset();
    void sourceRowsInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex& parent, int first, int last);
    void sourceRowsChanged(void (GridModel::*endChange)());
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void invalidateSummaries();
    QString computeFooter(int column) const;
    void applyOrder(std::vector<int> order);

    QList<GridColumn> m_columns;
    QList<int> m_sourceColumns;
    std::vector<int> m_order;   // proxy row -> source row while sorted
    std::vector<int> m_inverse; // source row -> proxy row while sorted
    GridStyles m_styles;
    CellStyler m_styler;
    RowStyler m_rowStyler;
    bool m_editable = true;
    mutable QHash<int, QString> m_footerCache;
    QList<QMetaObject::Connection> m_sourceConnections;
};

} // namespace ui
