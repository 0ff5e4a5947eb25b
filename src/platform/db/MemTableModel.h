#pragma once

#include "platform/db/MemTable.h"

#include <QAbstractTableModel>

namespace db {

// Shows a memory table in a view: one column per field (header: the field name), one row per table row.
// Values are read from the table on demand, so a table of a million rows costs the model nothing per row.
// Display and edit roles give the typed value (qlonglong, double, QString, QDate, QDateTime, bool).
// Setting a value edits that row and posts it (BeforePost runs); a refused post or a value the field cannot
// take cancels the edit. While the table's views are suspended the model shows no rows.
class MemTableModel : public QAbstractTableModel, private MemTableObserver {
    Q_OBJECT
public:
    explicit MemTableModel(MemTable* table = nullptr, QObject* parent = nullptr);
    ~MemTableModel() override;

    void setTable(MemTable* table);
    MemTable* table() const { return m_table; }
    // The model column of a field (names compared without regard to case); -1 when there is none.
    int fieldColumn(const QString& name) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The table's cursor moved to this row (-1: no row).
    void currentRowChanged(int row);

private:
    bool visible() const { return m_table && !m_hidden; }
    void beginReset() override;
    void endReset() override;
    void beginInsertRow(int row) override;
    void endInsertRow() override;
    void beginRemoveRow(int row) override;
    void endRemoveRow() override;
    void rowChanged(int row, int field) override;
    void cursorMoved(int row) override;
    void suspended() override;
    void resumed() override;
    void tableDestroyed() override;

    MemTable* m_table = nullptr;
    bool m_hidden = false;
};

} // namespace db
