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
    {"ss_saledetail", "pricedqty", "REAL"},
    {"ss_saledetail", "amtplaces", "INTEGER"},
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
    QHash<QString, QString> sql;   // the definition, by name
};

// The program's tables and views, made in memory from their definition.
const ProgramTables& programTables() {
    static const ProgramTables tables = [] {
        db::Connection memory(QString(), db::Connection::Mode::Memory);
        memory.exec(readSchemaFile(SchemaRoot + QStringLiteral("datacfg/00_tables.sql")));
        ProgramTables made{db::SchemaCatalog::read(memory), {}, {}};
        db::Statement st = memory.prepare(QStringLiteral("select name,type,sql from sqlite_master"));
        while (st.step()) {
            made.types.insert(st.text(0), st.text(1));
            made.sql.insert(st.text(0), st.text(2));
        }
        return made;
    }();
    return tables;
}

// The tokens of a statement: names and keywords in lower case (quotes of names dropped), literals as written,
// every other character alone; comments and spacing left out.
QStringList sqlTokens(const QString& sql) {
    QStringList tokens;
    const qsizetype size = sql.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? size : end;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? size : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
                   c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype end = i + 1;
            while (end < size &&
                   (sql[end] != close || (end + 1 < size && sql[end + 1] == close && close != ']')))
                end += sql[end] == close ? 2 : 1;
            const QString quoted = sql.mid(i, end + 1 - i);
            tokens << (c == QLatin1Char('\'') ? quoted : quoted.mid(1, quoted.size() - 2).toLower());
            i = end + 1;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            qsizetype end = i;
            while (end < size && (sql[end].isLetterOrNumber() || sql[end] == QLatin1Char('_') ||
                                  sql[end] == QLatin1Char('$') || sql[end] == QLatin1Char('.')))
                ++end;
            tokens << sql.mid(i, end - i).toLower();
            i = end;
        } else {
            tokens << QString(c);
            ++i;
        }
    }
    return tokens;
}

// A CREATE TABLE statement in parts: what comes before its bracket, the column definitions and table
// constraints in it, and what follows it (WITHOUT ROWID, STRICT).
struct TableDefinition {
    QStringList head;
    QList<QStringList> items;
    QStringList tail;
};

TableDefinition tableDefinition(const QString& sql) {
    const QStringList tokens = sqlTokens(sql);
    TableDefinition definition;
    qsizetype i = 0;
    while (i < tokens.size() && tokens[i] != QLatin1String("("))
        definition.head << tokens[i++];
    int depth = 0;
    QStringList item;
    for (++i; i < tokens.size(); ++i) {
        const QString& t = tokens[i];
        if (depth == 0 && (t == QLatin1String(",") || t == QLatin1String(")"))) {
            definition.items << item;
            item.clear();
            if (t == QLatin1String(")"))
                break;
            continue;
        }
        depth += t == QLatin1String("(") ? 1 : t == QLatin1String(")") ? -1 : 0;
        item << t;
    }
    definition.tail = tokens.mid(i + 1);
    return definition;
}

bool isTableConstraint(const QStringList& item) {
    static const QStringList starts = {QStringLiteral("constraint"), QStringLiteral("primary"),
                                       QStringLiteral("unique"), QStringLiteral("check"),
                                       QStringLiteral("foreign")};
    return !item.isEmpty() && starts.contains(item.first());
}

QString definitionText(const QStringList& tokens) {
    return tokens.join(QLatin1Char(' '));
}

// The first difference of a file's table from the program's; "" when there is none. A later column the file
// lacks is no difference.
QString tableDifference(const QString& name, const QString& fileSql, const QString& programSql) {
    const TableDefinition have = tableDefinition(fileSql);
    const TableDefinition own = tableDefinition(programSql);
    if (have.head.mid(0, 2) != own.head.mid(0, 2) || have.head.size() != own.head.size() ||
        have.tail != own.tail)
        return QStringLiteral("数据表%1不是本软件定义的普通数据表").arg(name);
    QHash<QString, QStringList> ownColumns;
    for (const QStringList& item : own.items)
        ownColumns.insert(item.value(0), item);
    for (const QStringList& item : have.items) {
        if (isTableConstraint(item))
            return QStringLiteral("数据表%1有本软件没有的约束：%2").arg(name, definitionText(item));
        const auto it = ownColumns.constFind(item.value(0));
        if (it == ownColumns.cend())
            return QStringLiteral("数据表%1有本软件没有的列：%2").arg(name, definitionText(item));
        if (*it != item)
            return QStringLiteral("数据表%1的列定义与本软件的不同：%2（本软件：%3）")
                .arg(name, definitionText(item), definitionText(*it));
    }
    return {};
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

QString ForeignProgramDefinitions(db::Connection& file) {
    const ProgramTables& program = programTables();
    for (const QString& name : program.catalog.tableNames()) {
        const QString have =
            file.scalar(QStringLiteral("select sql from sqlite_master where name=? collate nocase"), {name})
                .toString();
        const QString own = program.sql.value(name);
        if (program.types.value(name) == QLatin1String("view")) {
            if (sqlTokens(have) != sqlTokens(own))
                return QStringLiteral("视图%1的定义与本软件的不同").arg(name);
        } else if (const QString difference = tableDifference(name, have, own); !difference.isEmpty()) {
            return difference;
        }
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
