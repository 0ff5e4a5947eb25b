#include "platform/db/SchemaCatalog.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace db {

int TableSchema::columnIndex(const QString& column) const {
    if (!positions.isEmpty())
        return positions.value(column.isLower() ? column : column.toLower(), -1);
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
            t.positions.insert(f.name.toLower(), int(t.columns.size()));
            t.columns.push_back(f);
        }
        catalog.m_tables.insert(t.name.toLower(), t);
    }
    return catalog;
}

const TableSchema* SchemaCatalog::table(const QString& name) const {
    auto it = m_tables.constFind(name.isLower() ? name : name.toLower());
    return it == m_tables.constEnd() ? nullptr : &it.value();
}

void SchemaCatalog::require(const QString& table, const QStringList& columns) const {
    const TableSchema* t = this->table(table);
    if (!t)
        throw DbError(QStringLiteral("表不存在：%1").arg(table));
    for (const QString& c : columns) {
        if (!t->hasColumn(c))
            throw DbError(QStringLiteral("列不存在：%1.%2").arg(table, c));
    }
}

void SchemaCatalog::setChecked(const QString& text) const {
    if (m_checked.size() >= CheckedLimit)
        m_checked.clear();
    m_checked.insert(text);
}

QStringList SchemaCatalog::tableNames() const {
    QStringList names;
    for (const TableSchema& t : m_tables)
        names << t.name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace db
