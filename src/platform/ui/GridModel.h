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
//
// Grouped by a shown column, the rows follow one another by group value (texts without regard to case,
// nulls first), each group under a group row ("caption : value") and, when a column has a group summary
// in the group footer, above a group footer row; a collapsed group shows only its group row. Group
// summaries are computed when first shown.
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
    // The source row at a view row; -1 for a group row.
    int sourceRow(int row) const;
    // The view row of a source row; -1 while its group is collapsed.
    int viewRow(int sourceRow) const;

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

    // A summary's text as the grid writes it, and its number where the text shows one (a format of its own
    // text, such as "合计", shows none; nor does an average, minimum or maximum of no values).
    struct SummaryValue {
        QString text;
        bool isNumber = false;
        double number = 0;
    };
    // The footer summary of a shown column over the given source rows (every row for null).
    SummaryValue footerValue(int column, const std::vector<int>* sourceRows = nullptr) const;
    // A group summary of a shown column in the group row or in the group footer.
    SummaryValue groupSummaryValue(int group, int column, SummaryPosition position) const;

    // What a view row shows (the value of RowKindRole).
    enum class RowKind { Data = 0, GroupHeader, GroupFooter };
    static constexpr int RowKindRole = Qt::UserRole + 40;
    // The number of a data row among the data rows shown, from 0; -1 for a group row.
    static constexpr int RowNumberRole = Qt::UserRole + 41;
    // Groups the rows by the shown column of the field; "" or a field that is not shown: no groups.
    void setGroupField(const QString& field, Qt::SortOrder order = Qt::AscendingOrder);
    bool isGrouped() const { return m_groupColumn >= 0; }
    int groupColumn() const { return m_groupColumn; }
    RowKind rowKind(int row) const;
    int groupCount() const { return int(m_groups.size()); }
    // The group a view row belongs to; -1 when not grouped.
    int groupOfRow(int row) const;
    // The view row of a group's group row.
    int groupRow(int group) const;
    QVariant groupValue(int group) const;
    int groupSize(int group) const;
    bool isGroupExpanded(int group) const;
    void setGroupExpanded(int group, bool expanded);
    void setAllGroupsExpanded(bool expanded);
    // A group summary of a shown column ("" for none) in the group row or in the group footer.
    QString groupSummaryText(int group, int column, SummaryPosition position) const;
    // A group row's text without the sign of its state: the grouping column's caption and the group's value.
    QString groupCaption(int group) const;

    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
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
    static QVariant alignmentOf(const QVariant& value);
    // The style of a data cell showing the value (the stylers run once).
    CellStyle cellStyle(const QModelIndex& index, const QVariant& value) const;
    static QVariant styleRole(const CellStyle& style, int role);
    void sourceReset();
    void sourceRowsInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex& parent, int first, int last);
    void sourceRowsChanged(void (GridModel::*endChange)());
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void invalidateSummaries();
    QString computeFooter(int column) const;
    void applyOrder(std::vector<int> order);
    // The source rows in the current order, each group's rows together; then the view rows.
    void buildGroups();
    void buildGroupRows();
    void resetGrouping();
    QString groupRowText(int group) const;
    SummaryValue summaryOf(const GridSummary& summary, int column, const std::vector<int>* rows) const;
    QVariant groupData(const QModelIndex& index, int role) const;

    QList<GridColumn> m_columns;
    QList<int> m_sourceColumns;
    std::vector<int> m_order;   // proxy row -> source row while sorted
    std::vector<int> m_inverse; // source row -> proxy row while sorted
    GridStyles m_styles;
    CellStyler m_styler;
    RowStyler m_rowStyler;
    bool m_editable = true;
    mutable QHash<int, QString> m_footerCache;
    struct Group {
        QVariant value;
        std::vector<int> rows; // source rows in view order
        bool expanded = true;
        int viewRow = 0; // of the group row
    };
    struct ViewRow {
        RowKind kind;
        int group;
        int source; // -1 for group rows
    };
    QString m_groupField;
    Qt::SortOrder m_groupOrder = Qt::AscendingOrder;
    int m_groupColumn = -1;
    bool m_groupFooters = false;
    std::vector<Group> m_groups;
    std::vector<ViewRow> m_rows;       // the view rows while grouped
    std::vector<int> m_groupedInverse; // source row -> view row while grouped (-1 collapsed)
    std::vector<int> m_rowNumbers;     // view row -> data row number while grouped
    mutable QHash<qint64, QString> m_groupCache;
    QList<QMetaObject::Connection> m_sourceConnections;
};

} // namespace ui
