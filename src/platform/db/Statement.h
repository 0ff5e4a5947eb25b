#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// A prepared statement with bound values. Move-only; finalised on destruction.
class Statement {
public:
    // Prepares one statement. Throws DbError when it does not compile, when a second statement follows it
    // (after ";") or when the text holds a lone surrogate.
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds values to the placeholders 1..n. A null QVariant binds NULL; bool binds 1 or 0;
    // QDate binds 'yyyy-MM-dd' and QDateTime 'yyyy-MM-dd hh:mm:ss'.
    Statement& bind(int index, const QVariant& value);
    // Binds every placeholder; throws DbError when the number of values is not the number of placeholders.
    Statement& bindAll(const QVariantList& values);

    // Advances to the next row: true when a row is there. Throws DbError.
    bool step();
    // Runs a statement that returns no rows; returns the number of changed rows.
    int execute();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    QString columnDeclType(int i) const;
    QString columnTable(int i) const;
    QString columnOrigin(int i) const;
    bool isNull(int i) const;
    qint64 int64(int i) const;
    double number(int i) const;
    QString text(int i) const;
    QVariant value(int i) const;
    // Storage class of the current row's value: SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB,
    // SQLITE_NULL.
    int type(int i) const;

    const QString& sql() const { return m_sql; }
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    [[noreturn]] void fail() const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    // The UTF-8 of the texts bound, which SQLite reads in place until the bindings are cleared (reset()).
    std::vector<QByteArray> m_texts;
};

} // namespace db
