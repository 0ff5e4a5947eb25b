#include "platform/office/HtmlWriter.h"

#include "platform/office/AtomicSave.h"
#include "platform/office/FormulaText.h"

#include <QIODevice>

namespace office {

namespace {

// The opening tag of a cell. A text that a spreadsheet would take for a formula gets the text number format,
// under which a spreadsheet opening the page keeps it as it stands.
QString openCell(const char* tag, const Cell& cell) {
    if (cell.kind == CellKind::Number)
        return QStringLiteral("<%1 align=\"right\">").arg(QLatin1String(tag));
    if (cell.kind == CellKind::Text && readsAsFormula(cell.text))
        return QStringLiteral("<%1 style=\"mso-number-format:'\\@'\">").arg(QLatin1String(tag));
    return QStringLiteral("<%1>").arg(QLatin1String(tag));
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
        html += openCell("th", Cell::fromText(source.caption(c))) + source.caption(c).toHtmlEscaped() +
                QStringLiteral("</th>");
    return html + QStringLiteral("</tr>\n</thead>\n<tbody>\n");
}

QString row(const CellSource& source, int r) {
    QString html = QStringLiteral("<tr>");
    for (int c = 0; c < source.columnCount(); ++c) {
        const Cell cell = source.cell(r, c);
        html += openCell("td", cell) + cell.text.toHtmlEscaped() + QStringLiteral("</td>");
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
