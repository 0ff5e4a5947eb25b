#pragma once

#include "core/SavePlan.h"
#include "core/StatementCache.h"

#include <QVariant>

// The save engine's statements on one connection. Table and column names are checked against the schema
// before they go into a statement; every value is bound. Statements are prepared once per text and reused
// for the rest of the save. Throws db::DbError or SaveRequestError.
class SaveStatements {
public:
    explicit SaveStatements(db::Connection& connection);
    ~SaveStatements();

    db::Connection& connection() { return m_cache.connection(); }
    // Ends the reads of every statement, as before a commit.
    void resetAll() { m_cache.resetAll(); }

    qint64 count(const QString& table, const QString& countColumn, const QList<ConditionTerm>& condition);
    // columns: a comma list naming every value, then every value of the tail (the engine's own columns).
    void insert(const QString& table, const QString& columns, const QVariantList& values,
                const QVariantList& tail);
    void update(const QString& table, const QJsonObject& set, const KeyCondition& where);
    void remove(const QString& table, const KeyCondition& where);

private:
    // Throws when the table or a column is unknown, or, with distinct, when a column is named twice; the
    // statement text of the names is not checked again on the connection until its schema changes.
    void requireColumns(const QString& sql, const QString& table, const QStringList& columns, bool distinct);
    // The statement of the text, prepared (after checking the names) on first use.
    db::Statement& prepared(const QString& sql, const QString& table, const QStringList& columns);

    StatementCache m_cache;
    // The rows of a table come one after another with the same columns: their statement is taken again
    // without building and looking up its text.
    struct LastInsert {
        QString table;
        QString columns;
        qsizetype values = -1;
        db::Statement* statement = nullptr;
    } m_lastInsert;
};
