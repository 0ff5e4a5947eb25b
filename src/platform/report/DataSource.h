#pragma once

#include <QStringList>
#include <QVariant>

namespace report {

// The rows a report data set reads. Rows and fields count from 0.
class DataSource {
public:
    virtual ~DataSource() = default;
    virtual int rowCount() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual QVariant value(int row, int field) const = 0;
};

} // namespace report
