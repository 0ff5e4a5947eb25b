#include "platform/office/CommaTextWriter.h"

#include "platform/office/AtomicSave.h"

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
        ok = ok && out.write(line(columns, [&](int c) { return source.caption(c); })) >= 0;
        for (int r = 0; ok && r < source.rowCount(); ++r)
            ok = out.write(line(columns, [&](int c) { return source.cell(r, c).text; })) >= 0;
        return ok;
    });
}

} // namespace office
