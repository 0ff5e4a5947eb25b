#pragma once

#include "platform/report/DataSource.h"

namespace db {
class MemTable;
}

namespace report {

// The rows of a memory table, as a report data set reads them. A closed table has no fields and no rows.
class MemTableSource : public DataSource {
public:
    explicit MemTableSource(const db::MemTable* table = nullptr) : m_table(table) {}

    void setTable(const db::MemTable* table) { m_table = table; }
    const db::MemTable* table() const { return m_table; }

    int rowCount() const override;
    QStringList fieldNames() const override;
    QVariant value(int row, int field) const override;

private:
    const db::MemTable* m_table;
};

} // namespace report
