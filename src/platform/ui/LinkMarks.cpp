/*
 * Finds web addresses in plain text with one shared pattern and colours them through a syntax
 * highlighter, which changes only the display formats and runs again on each edited block.
 */
#include "platform/ui/LinkMarks.h"

#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace ui {

namespace {

class LinkHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override {
        QTextCharFormat link;
        link.setForeground(QGuiApplication::palette().color(QPalette::Link));
        link.setFontUnderline(true);
        for (auto it = WebAddressPattern().globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            setFormat(int(match.capturedStart()), int(match.capturedLength()), link);
        }
    }
};

} // namespace

const QRegularExpression& WebAddressPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"((?:https?://|www\.)[A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

void MarkLinks(QTextDocument* document) {
    new LinkHighlighter(document);
}

} // namespace ui
