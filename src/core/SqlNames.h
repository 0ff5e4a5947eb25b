#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtCore/qnamespace.h>
#include <cstddef>

namespace db {
class SchemaCatalog;
}

// What a load names (its table expression, column list and order) comes from the program's own text or
// from names checked against the schema catalogue, never from text typed, read or stored at run time.
//
// Program text converts only from a string literal or another compile-time constant: the conversion runs
// at compile time, so a QString never becomes one. Names from a column configuration or a grid's sort
// order travel with the tables they belong to; LoadQuery checks them against the catalogue before the
// statement is built.

// A piece of the program's SQL text: a string literal or a constexpr char array.
class SqlConst {
public:
    constexpr SqlConst() = default; // no text
    template <std::size_t N> consteval SqlConst(const char (&text)[N]) : m_text(text), m_size(N - 1) {}
    QString toString() const { return QString::fromUtf8(m_text, m_size); }
    bool isEmpty() const { return m_size == 0; }

private:
    const char* m_text = "";
    qsizetype m_size = 0;
};

// Names from outside the program's text and the tables (or views) of the data file they must be columns
// of. A name is a column name, optionally after a table alias and "." ("a.billcode").
struct OutsideNames {
    QStringList names;
    QStringList tables;
    bool isEmpty() const { return names.isEmpty(); }
};

// Throws db::DbError ("列名无效：…") unless every name is a column of one of the tables.
void RequireOutsideNames(const db::SchemaCatalog& catalog, const OutsideNames& names);

// The from-part of a load: a table, a table with an alias ("xt_log a") or a join, with the values of
// its placeholders ("(select * from aa_unit where unitid>?) x" and 5).
class SqlFrom {
public:
    SqlFrom() = default;
    template <std::size_t N> consteval SqlFrom(const char (&text)[N]) : m_const(text) {}
    SqlFrom(SqlConst text, QVariantList values = {}) : m_const(text), m_values(std::move(values)) {}
    // One table (or view) named at run time, from a window's own table list: the load fails unless the
    // data file has it.
    static SqlFrom checkedTable(const QString& name);

    QString text() const { return m_table.isEmpty() ? m_const.toString() : m_table; }
    const QVariantList& values() const { return m_values; }
    // The run-time table name, "" for the program's own text.
    const QString& checkedTableName() const { return m_table; }

private:
    SqlConst m_const;
    QVariantList m_values;
    QString m_table;
};

// The column list of a select: the program's text, or its leading columns followed by names from a
// column configuration.
class SqlColumns {
public:
    SqlColumns() = default;
    template <std::size_t N> consteval SqlColumns(const char (&text)[N]) : m_head(text) {}
    SqlColumns(SqlConst text) : m_head(text) {}
    // "head,name1,name2…"; each name must be a column of one of the tables.
    SqlColumns(SqlConst head, QStringList names, QStringList tables);
    // A list the program assembles once from its own constant tables (the print data contract's
    // "expression as alias" entries); never text typed, read or stored at run time.
    static SqlColumns assembled(const QString& text);

    QString text() const;
    const OutsideNames& outsideNames() const { return m_outside; }

private:
    SqlConst m_head;
    OutsideNames m_outside;
    QString m_assembled;
};

// The order of a select: the program's text ("saleid desc"), or a column from outside the program's
// text with its direction, optionally followed by the program's further keys ("saleid desc").
class SqlOrder {
public:
    template <std::size_t N> consteval SqlOrder(const char (&text)[N]) : m_tail(text) {}
    SqlOrder(SqlConst text) : m_tail(text) {}
    // "column asc" or "column desc", then "," + tail; the column must be one of the tables'.
    SqlOrder(const QString& column, Qt::SortOrder direction, QStringList tables, SqlConst tail = {});

    QString text() const;
    const OutsideNames& outsideNames() const { return m_outside; }

private:
    SqlConst m_tail;
    Qt::SortOrder m_direction = Qt::AscendingOrder;
    OutsideNames m_outside;
};
