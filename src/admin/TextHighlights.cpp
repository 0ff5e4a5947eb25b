/*
 * Marks stretches of text in a text box and turns plain text into HTML with links. Both marking
 * functions build a format holding just the properties to change and pass it to applyFormat, which
 * cuts the range to the document. LinkedHtml works on strings alone and touches no box.
 */
#include "admin/TextHighlights.h"

#include "platform/ui/LinkMarks.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

void applyFormat(QTextEdit* box, int position, int length, const QTextCharFormat& format) {
    // characterCount includes the closing paragraph separator, so "abc" counts 4 and end is 3.
    // Position 1 with length 10 then formats 1 up to 3.
    const int end = box->document()->characterCount() - 1;
    if (position < 0 || position >= end || length <= 0)
        return;
    QTextCursor cursor(box->document());
    cursor.setPosition(position);
    cursor.setPosition(std::min(position + length, end), QTextCursor::KeepAnchor);
    // Merging keeps the properties the format does not set, so bold text stays bold when
    // ColourRange colours it.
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
    // The stretch has the caller's length, which may differ from the length of the text searched
    // for.
    applyFormat(box, found.selectionStart(), length, format);
    return true;
}

void ColourRange(QTextEdit* box, int position, int length, const QColor& colour) {
    QTextCharFormat format;
    format.setForeground(colour);
    applyFormat(box, position, length, format);
}

QString LinkedHtml(const QString& plainText) {
    QString html;
    qsizetype done = 0;
    for (auto it = ui::WebAddressPattern().globalMatch(plainText); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString address = match.captured();
        const QString href = address.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
                                 ? QStringLiteral("http://") + address
                                 : address;
        html += plainText.mid(done, match.capturedStart() - done).toHtmlEscaped() +
                QStringLiteral("<a href=\"") + href.toHtmlEscaped() + QStringLiteral("\">") +
                address.toHtmlEscaped() + QStringLiteral("</a>");
        done = match.capturedEnd();
    }
    html += plainText.mid(done).toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<div style=\"white-space: pre-wrap\">") + html + QStringLiteral("</div>");
}
