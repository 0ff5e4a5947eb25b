#include "admin/TextHighlights.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

void applyFormat(QTextEdit* box, int position, int length, const QTextCharFormat& format) {
    const int end = box->document()->characterCount() - 1;
    if (position < 0 || position >= end || length <= 0)
        return;
    QTextCursor cursor(box->document());
    cursor.setPosition(position);
    cursor.setPosition(std::min(position + length, end), QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
}

} // namespace

bool HighlightFirstOccurrence(QTextEdit* box, const QString& text, int length, const QColor& colour) {
    if (text.isEmpty())
        return false;
    const QTextCursor found = box->document()->find(text, 0, QTextDocument::FindCaseSensitively);
    if (found.isNull())
        return false;
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    if (colour.isValid())
        format.setForeground(colour);
    applyFormat(box, found.selectionStart(), length, format);
    return true;
}

void ColourRange(QTextEdit* box, int position, int length, const QColor& colour) {
    QTextCharFormat format;
    format.setForeground(colour);
    applyFormat(box, position, length, format);
}

QString LinkedHtml(const QString& plainText) {
    static const QRegularExpression address(QStringLiteral(R"((https?://[^\s<>"]+))"));
    QString html = plainText.toHtmlEscaped();
    html.replace(address, QStringLiteral(R"(<a href="\1">\1</a>)"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<div style=\"white-space: pre-wrap\">") + html + QStringLiteral("</div>");
}
