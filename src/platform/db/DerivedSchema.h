#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Connection;

// The objects a database file derives from its data (indexes, triggers, search tables and what they keep),
// defined apart from its tables by one SQL text. The file keeps the version of the text its objects were
// made from (in its user_version); when the text changes, they are made again.
class DerivedSchema {
public:
    explicit DerivedSchema(QString sql);

    // The text's version: never 0, which a file without derived objects holds.
    int version() const { return m_version; }
    const QString& sql() const { return m_sql; }
    // The tables (and virtual tables) the text makes.
    const QStringList& tables() const { return m_tables; }

    enum class Make { WhenChanged, Always };
    // Makes the objects when the file holds another version, or always: in one transaction, drops every
    // trigger and index of the file (the tables' own keys aside) and every object named as a table of the
    // text, or as one of its parts (name + "_…"), then runs the text and stores the version. True when
    // made. Throws DbError; the file is then as it was.
    bool apply(Connection& connection, Make make = Make::WhenChanged) const;

    // The version the file holds.
    static int storedVersion(Connection& connection);

private:
    void dropDerived(Connection& connection) const;

    QString m_sql;
    int m_version = 0;
    QStringList m_tables;
};

} // namespace db
