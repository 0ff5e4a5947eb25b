#include "platform/office/CommaTextWriter.h"

#include "platform/office/AtomicSave.h"
#include "platform/office/FormulaText.h"

#include <QIODevice>

namespace office {

namespace {

QString field(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// A text that a spreadsheet would take for a formula is written as the formula that gives the same text:
// ="=1+1", in pieces of at most 255 characters (the longest text a formula may hold) joined by "&". Numbers
// and flags stay as shown.
QString asText(const QString& text) {
    if (!readsAsFormula(text))
        return text;
    constexpr qsizetype Piece = 255;
    QString formula = QStringLiteral("=");
    for (qsizetype at = 0; at < text.size();) {
        qsizetype n = std::min(Piece, text.size() - at);
        if (at + n < text.size() && text.at(at + n - 1).isHighSurrogate())
            --n;
        if (at > 0)
            formula += u'&';
        formula += u'"' + text.mid(at, n).replace(u'"', QStringLiteral("\"\"")) + u'"';
        at += n;
    }
    return formula;
}

QString textOf(const Cell& cell) {
    return cell.kind == CellKind::Text ? asText(cell.text) : cell.text;
}

template <typename TextOf> QByteArray line(int columns, TextOf textOf) {
    QString text;
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            text += u',';
        text += field(textOf(c));
    }
    text += QStringLiteral("\r\n");
    return text.toUtf8();
}

} // namespace

QString writeCommaText(const CellSource& source, const QString& path) {
    return saveAtomically(path, [&](QIODevice& out) {
        const int columns = source.columnCount();
        bool ok = out.write("\xEF\xBB\xBF") == 3;
        ok = ok && out.write(line(columns, [&](int c) { return asText(source.caption(c)); })) >= 0;
        for (int r = 0; ok && r < source.rowCount(); ++r)
            ok = out.write(line(columns, [&](int c) { return textOf(source.cell(r, c)); })) >= 0;
        return ok;
    });
}

} // namespace office
