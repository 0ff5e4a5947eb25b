#include "platform/office/HtmlWriter.h"

#include "platform/office/AtomicSave.h"

#include <QIODevice>

namespace office {

namespace {

// A text cell carries the text number format in the marks of both kinds of spreadsheet programs (sdnum:
// LibreOffice; mso-number-format: Excel, WPS), so that they take its text as it stands: no formula, no
// number, no date.
constexpr char TextCellAttributes[] = " sdnum=\"2052;0;@\" style=\"mso-number-format:'\\@'\"";
// A line break inside the cell (mso-data-placement: Excel, WPS; the others read a plain break).
constexpr char LineBreak[] = "<br style=\"mso-data-placement:same-cell\">";

QString openCell(const char* tag, const Cell& cell) {
    if (cell.kind == CellKind::Number)
        return QStringLiteral("<%1 align=\"right\">").arg(QLatin1String(tag));
    if (cell.kind == CellKind::Text)
        return QStringLiteral("<%1%2>").arg(QLatin1String(tag), QLatin1String(TextCellAttributes));
    return QStringLiteral("<%1>").arg(QLatin1String(tag));
}

// One line of a cell's text, escaped, a tab as its character reference. A space that a page reader folds away
// (at the line's start or end, or beside another space) is written as the no-break space entity, which
// spreadsheets read as a space.
QString lineHtml(QStringView line) {
    QString html;
    html.reserve(line.size() + 8);
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u' ') {
            const bool folded = i == 0 || i == line.size() - 1 || line[i - 1] == u' ' || line[i + 1] == u' ';
            html += folded ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
        } else if (c == u'&') {
            html += QStringLiteral("&amp;");
        } else if (c == u'<') {
            html += QStringLiteral("&lt;");
        } else if (c == u'>') {
            html += QStringLiteral("&gt;");
        } else if (c == u'\t') {
            html += QStringLiteral("&#9;"); // kept where the cell has several lines

        } else {
            html += c;
        }
    }
    return html;
}

// The cell's text with each line break ("\r\n", "\r" or "\n") a break inside the cell.
QString cellHtml(const QString& text) {
    QString html;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
            continue;
        html += lineHtml(QStringView(text).sliced(start, i - start));
        if (i == text.size())
            break;
        html += QLatin1String(LineBreak);
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return html;
}

QString head(const CellSource& source) {
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n</head>\n<body>\n"
                       "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                       "style=\"border-collapse:collapse\">\n<colgroup>");
    for (int c = 0; c < source.columnCount(); ++c)
        html += source.columnWidth(c) > 0
                    ? QStringLiteral("<col style=\"width:%1px\">").arg(source.columnWidth(c))
                    : QStringLiteral("<col>");
    html += QStringLiteral("</colgroup>\n<thead>\n<tr>");
    for (int c = 0; c < source.columnCount(); ++c)
        html += openCell("th", Cell::fromText(source.caption(c))) + cellHtml(source.caption(c)) +
                QStringLiteral("</th>");
    return html + QStringLiteral("</tr>\n</thead>\n<tbody>\n");
}

QString row(const CellSource& source, int r) {
    QString html = QStringLiteral("<tr>");
    for (int c = 0; c < source.columnCount(); ++c) {
        const Cell cell = source.cell(r, c);
        html += openCell("td", cell) + cellHtml(cell.text) + QStringLiteral("</td>");
    }
    return html + QStringLiteral("</tr>\n");
}

} // namespace

QString writeHtml(const CellSource& source, const QString& path) {
    return saveAtomically(path, [&](QIODevice& out) {
        bool ok = out.write(head(source).toUtf8()) >= 0;
        for (int r = 0; ok && r < source.rowCount(); ++r)
            ok = out.write(row(source, r).toUtf8()) >= 0;
        return ok && out.write("</tbody>\n</table>\n</body>\n</html>\n") >= 0;
    });
}

} // namespace office
