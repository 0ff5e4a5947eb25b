#include "core/DataFileSchema.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

const QString SchemaRoot = QStringLiteral(":/schema/");

QString readSchemaFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("程序缺少数据定义：") + path);
    return QString::fromUtf8(file.readAll());
}

// A file may define objects that stand once per table: after a line "-- repeat for: table.column …" the
// rest of the file is written out for each pair, with {table} and {code} put in.
QString expandRepeats(const QString& text) {
    static const QString Marker = QStringLiteral("-- repeat for:");
    const qsizetype at = text.indexOf(Marker);
    if (at < 0)
        return text;
    const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
    if (end < 0)
        return text;
    const QString pairs = text.mid(at + Marker.size(), end - at - Marker.size());
    const QString body = text.mid(end + 1);
    QString expanded = text.left(end + 1);
    for (const QString& pair : pairs.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(QLatin1Char('.'));
        if (parts.size() != 2)
            throw db::DbError(QStringLiteral("数据定义有误：") + pair);
        expanded += QString(body)
                        .replace(QStringLiteral("{table}"), parts[0])
                        .replace(QStringLiteral("{code}"), parts[1]);
    }
    return expanded;
}

QString derivedSql() {
    const QDir folder(SchemaRoot + QStringLiteral("derived"));
    QString sql;
    for (const QString& name : folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        sql += expandRepeats(readSchemaFile(folder.filePath(name))) + QLatin1Char('\n');
    return sql;
}

// Columns the program's tables gained after files were first laid out; an earlier file gets them when the
// program opens it, so a backup of one is still the program's.
struct LaterColumn {
    const char* table;
    const char* column;
    const char* definition;
};
constexpr LaterColumn LaterColumns[] = {
    {"ss_saledetail", "rowno", "INTEGER"},
};

bool isLaterColumn(const QString& table, const QString& column) {
    return std::any_of(std::begin(LaterColumns), std::end(LaterColumns), [&](const LaterColumn& later) {
        return table.compare(QLatin1String(later.table), Qt::CaseInsensitive) == 0 &&
               column.compare(QLatin1String(later.column), Qt::CaseInsensitive) == 0;
    });
}

struct ProgramTables {
    db::SchemaCatalog catalog;
    QHash<QString, QString> types; // "table" or "view", by name
};

// The program's tables and views, made in memory from their definition.
const ProgramTables& programTables() {
    static const ProgramTables tables = [] {
        db::Connection memory(QString(), db::Connection::Mode::Memory);
        memory.exec(readSchemaFile(SchemaRoot + QStringLiteral("datacfg/00_tables.sql")));
        ProgramTables made{db::SchemaCatalog::read(memory), {}};
        db::Statement st = memory.prepare(QStringLiteral("select name,type from sqlite_master"));
        while (st.step())
            made.types.insert(st.text(0), st.text(1));
        return made;
    }();
    return tables;
}

} // namespace

const db::DerivedSchema& DerivedDataSchema() {
    static const db::DerivedSchema schema(derivedSql());
    return schema;
}

bool EnsureDerivedSchema(db::Connection& data, db::DerivedSchema::Make make) {
    return DerivedDataSchema().apply(data, make);
}

QString MissingProgramTables(db::Connection& file) {
    const db::SchemaCatalog& files = file.catalog();
    const ProgramTables& program = programTables();
    for (const QString& name : program.catalog.tableNames()) {
        const QString type =
            file.scalar(QStringLiteral("select type from sqlite_master where name=? collate nocase"), {name})
                .toString();
        if (type != program.types.value(name))
            return (type.isEmpty() || program.types.value(name) == QLatin1String("table")
                        ? QStringLiteral("缺少数据表")
                        : QStringLiteral("缺少视图")) +
                   name;
        const db::TableSchema* have = files.table(name);
        for (const db::FieldDef& column : program.catalog.table(name)->columns)
            if (!have || (!have->hasColumn(column.name) && !isLaterColumn(name, column.name)))
                return QStringLiteral("数据表%1缺少列%2").arg(name, column.name);
    }
    return {};
}

void AddLaterColumns(db::Connection& data) {
    QStringList statements;
    for (const LaterColumn& later : LaterColumns) {
        const db::TableSchema* table = data.catalog().table(QLatin1String(later.table));
        if (table && !table->hasColumn(QLatin1String(later.column)))
            // Names and definitions from the list above, never from outside.
            statements << QStringLiteral("alter table %1 add column %2 %3")
                              .arg(QLatin1String(later.table), QLatin1String(later.column),
                                   QLatin1String(later.definition));
    }
    if (statements.isEmpty())
        return;
    db::Transaction transaction(data);
    for (const QString& statement : statements)
        data.exec(statement);
    transaction.commit();
}
