#include "platform/db/SchemaCatalog.h"

#include "platform/db/Connection.h"

namespace db {

int TableSchema::columnIndex(const QString& column) const {
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

SchemaCatalog SchemaCatalog::read(Connection& connection) {
    SchemaCatalog catalog;
    Statement tables =
        connection.prepare(QStringLiteral("select name from sqlite_master where type in ('table','view') and "
                                          "name not like 'sqlite\\_%' escape '\\'"));
    Statement columns = connection.prepare(QStringLiteral("select name, type from pragma_table_info(?)"));
    while (tables.step()) {
        TableSchema t;
        t.name = tables.text(0);
        columns.reset();
        columns.bind(1, t.name);
        while (columns.step()) {
            FieldDef f{columns.text(0), FieldType::Text, false};
            fieldTypeOfDeclaration(columns.text(1), &f.type);
            t.columns.push_back(f);
        }
        catalog.m_tables.insert(t.name.toLower(), t);
    }
    return catalog;
}

const TableSchema* SchemaCatalog::table(const QString& name) const {
    auto it = m_tables.constFind(name.toLower());
    return it == m_tables.constEnd() ? nullptr : &it.value();
}

QStringList SchemaCatalog::tableNames() const {
    QStringList names;
    for (const TableSchema& t : m_tables)
        names << t.name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace db
