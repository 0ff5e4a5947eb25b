#pragma once

#include "platform/report/DataSource.h"

#include <QVariantList>

namespace report {

// Rows held in memory: a list of field names and one list of values per row.
class TableDataSource : public DataSource {
public:
    TableDataSource() = default;
    explicit TableDataSource(QStringList fields, QList<QVariantList> rows = {});

    void setFields(const QStringList& fields) { m_fields = fields; }
    void addRow(const QVariantList& row) { m_rows.append(row); }
    void clearRows() { m_rows.clear(); }

    int rowCount() const override { return int(m_rows.size()); }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int row, int field) const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

} // namespace report
