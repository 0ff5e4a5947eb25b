#include "core/SqlText.h"

#include <QRegularExpression>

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

} // namespace

SqlText SqlText::equals(const QString& column, const QVariant& value) {
    return SqlText(column + QStringLiteral("=?"), {value});
}

SqlText SqlText::contains(const QString& column, const QString& text) {
    return SqlText(column + QStringLiteral(" like ? escape '\\'"),
                   {QLatin1Char('%') + EscapeLikeText(text) + QLatin1Char('%')});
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
