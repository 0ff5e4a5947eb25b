#pragma once

#include <QString>
#include <QStringList>

namespace db {

// A named set of connection parameters ("Name=Value" lines), as the data module defines them.
struct ConnectionDefinition {
    QString name;
    QString driverId;
    QStringList params;

    QString param(const QString& key) const;
    QString database() const { return param(QStringLiteral("Database")); }
};

} // namespace db
