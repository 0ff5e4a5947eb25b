#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace kvxtest {

// Inserts one row into the table of a test's data file: the fixture's values by column, each replaced or
// joined by the test's own. Values are bound; the table and column names are the test's constants.
template <class Connection>
void insertRow(Connection&& connection, const QString& table, QVariantMap values,
               const QVariantMap& more = {}) {
    for (auto it = more.begin(); it != more.end(); ++it)
        values.insert(it.key(), it.value());
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    connection.execute(QStringLiteral("insert into %1(%2) values(%3)")
                           .arg(table, QStringList(values.keys()).join(','), marks.join(',')),
                       QVariantList(values.values()));
}

} // namespace kvxtest
