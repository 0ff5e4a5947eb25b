#include "platform/report/TableDataSource.h"

namespace report {

TableDataSource::TableDataSource(QStringList fields, QList<QVariantList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows)) {}

QVariant TableDataSource::value(int row, int field) const {
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVariantList& r = m_rows[row];
    return field >= 0 && field < r.size() ? r[field] : QVariant();
}

} // namespace report
