#pragma once

#include <QString>
#include <QVariantList>

// A piece of SQL written by the program, with "?" placeholders, and the values bound to them in order:
// conditions, and table expressions that carry values. Whatever a value holds (quotes, percent signs,
// SQL words) reaches the database as data.
class SqlText {
public:
    SqlText() = default;
    SqlText(const QString& text, const QVariantList& values = {}) : m_text(text), m_values(values) {}
    SqlText(const char* text) : m_text(QString::fromUtf8(text)) {}

    const QString& text() const { return m_text; }
    const QVariantList& values() const { return m_values; }
    bool isEmpty() const { return m_text.isEmpty(); }

    // "column=?" with the value. The column is a name or alias.name; anything else throws db::DbError.
    static SqlText equals(const QString& column, const QVariant& value);
    // "column like ? escape '\'" matching the text anywhere, its own %, _ and \ taken literally, without
    // regard to case. A text that holds a NUL or is longer than SearchTextMaxLength, which LIKE cannot
    // match as it is, is sought with "instr(column,?)>0" instead. The column is checked as by equals().
    static SqlText contains(const QString& column, const QString& text);
    // "column like ?" matching the text anywhere, its own % and _ acting as wildcards (any text, any one
    // character), without regard to case; a text LIKE cannot match as it is (see contains) is sought
    // literally as by contains. The column is checked as by equals().
    static SqlText like(const QString& column, const QString& text);

    // Joins two conditions; an empty side leaves the other as it is. A side holding "or" is put in brackets.
    friend SqlText operator&&(const SqlText& a, const SqlText& b);
    friend SqlText operator||(const SqlText& a, const SqlText& b);

private:
    QString m_text;
    QVariantList m_values;
};

using SqlCondition = SqlText;

// The longest text a search box takes.
constexpr int SearchTextMaxLength = 255;

// "" when the text can be searched for, else the message that refuses it before any statement runs: a
// text longer than SearchTextMaxLength, or one holding a lone surrogate, which no stored text can hold.
QString SearchTextError(const QString& text);
// The part of SearchTextError that holds for a text of any length: "" or the lone-surrogate message.
QString SearchTextCharacterError(const QString& text);

// The text with every % _ and \ escaped by \ for a LIKE ... ESCAPE '\' pattern.
QString EscapeLikeText(const QString& text);
