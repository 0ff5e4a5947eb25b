#include "platform/report/MemTableSource.h"

#include "platform/db/MemTable.h"

namespace report {

int MemTableSource::rowCount() const {
    return m_table ? m_table->rowCount() : 0;
}

QStringList MemTableSource::fieldNames() const {
    QStringList names;
    if (!m_table)
        return names;
    names.reserve(m_table->fieldCount());
    for (int i = 0; i < m_table->fieldCount(); ++i)
        names << m_table->field(i).name;
    return names;
}

QVariant MemTableSource::value(int row, int field) const {
    if (!m_table || row < 0 || row >= m_table->rowCount() || field < 0 || field >= m_table->fieldCount())
        return {};
    return m_table->value(row, field);
}

} // namespace report
