#pragma once

#include "platform/db/FieldType.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace db {

class Connection;

// One table or view of the catalogue with its columns in declared order.
struct TableSchema {
    QString name;
    QList<FieldDef> columns;
    // Column positions by lower-case name (filled by the catalogue; a table built by hand searches columns).
    QHash<QString, int> positions;
    // -1 when the table has no such column (names compared without regard to case).
    int columnIndex(const QString& column) const;
    bool hasColumn(const QString& column) const { return columnIndex(column) >= 0; }
};

// The tables and views of a database file with their column types (from the declared types; a column
// declared with none of the known types is text).
class SchemaCatalog {
public:
    static SchemaCatalog read(Connection& connection);

    // nullptr when there is no such table or view (names compared without regard to case).
    const TableSchema* table(const QString& name) const;
    QStringList tableNames() const;
    // Throws DbError unless the table (or view) exists and has every one of the columns.
    void require(const QString& table, const QStringList& columns = {}) const;

    // Texts a caller found sound against this catalogue (the names of a statement, say), so that it need not
    // look them up again; forgotten with the catalogue, which is read again after any change of the schema.
    bool isChecked(const QString& text) const { return m_checked.contains(text); }
    void setChecked(const QString& text) const;

private:
    static constexpr int CheckedLimit = 256;
    QHash<QString, TableSchema> m_tables; // by lower-case name
    mutable QSet<QString> m_checked;
};

} // namespace db
