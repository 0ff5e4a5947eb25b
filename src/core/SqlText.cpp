#include "core/SqlText.h"

#include "platform/db/DbError.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

QString bracketed(const QString& text) {
    static const QRegularExpression orWord(QStringLiteral("\\bor\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return text.contains(orWord) ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

SqlText joined(const SqlText& a, const SqlText& b, const QString& aText, const QString& word,
               const QString& bText) {
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return SqlText(aText + word + bText, a.values() + b.values());
}

bool isNameStart(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

// A name of ASCII letters, digits and "_", not starting with a digit.
bool isName(QStringView text) {
    if (text.isEmpty() || !isNameStart(text.front()))
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return isNameStart(c) || (c >= u'0' && c <= u'9'); });
}

// The column of a condition: a name, or a table alias and a name (nothing before or after them).
const QString& checkedColumn(const QString& column) {
    const qsizetype dot = column.indexOf(QLatin1Char('.'));
    const bool ok = dot < 0
                        ? isName(column)
                        : isName(QStringView(column).left(dot)) && isName(QStringView(column).mid(dot + 1));
    if (!ok)
        throw db::DbError(QStringLiteral("不是列名：%1").arg(column));
    return column;
}

// LIKE reads its pattern only up to a NUL and fails on very long patterns.
bool likeCanMatch(const QString& text) {
    return !text.contains(QChar(u'\0')) && text.size() <= SearchTextMaxLength;
}

} // namespace

SqlText SqlText::equals(const QString& column, const QVariant& value) {
    return SqlText(checkedColumn(column) + QStringLiteral("=?"), {value});
}

SqlText SqlText::contains(const QString& column, const QString& text) {
    if (!likeCanMatch(text))
        return SqlText(QStringLiteral("instr(%1,?)>0").arg(checkedColumn(column)), {text});
    return SqlText(checkedColumn(column) + QStringLiteral(" like ? escape '\\'"),
                   {QLatin1Char('%') + EscapeLikeText(text) + QLatin1Char('%')});
}

SqlText SqlText::like(const QString& column, const QString& text) {
    if (!likeCanMatch(text))
        return contains(column, text);
    return SqlText(checkedColumn(column) + QStringLiteral(" like ?"),
                   {QLatin1Char('%') + text + QLatin1Char('%')});
}

QString SearchTextError(const QString& text) {
    if (text.size() > SearchTextMaxLength)
        return QStringLiteral("查询内容不能超过%1个字符！").arg(SearchTextMaxLength);
    return SearchTextCharacterError(text);
}

QString SearchTextCharacterError(const QString& text) {
    if (!QStringView(text).isValidUtf16())
        return QStringLiteral("查询内容含有无效的字符，请删除后再查询！");
    return {};
}

SqlText operator&&(const SqlText& a, const SqlText& b) {
    return joined(a, b, bracketed(a.text()), QStringLiteral(" and "), bracketed(b.text()));
}

SqlText operator||(const SqlText& a, const SqlText& b) {
    return joined(a, b, a.text(), QStringLiteral(" or "), b.text());
}

QString EscapeLikeText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}
