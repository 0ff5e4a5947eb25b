#include "support/MailParts.h"

#include <QRegularExpression>

namespace {

QByteArray normalised(QByteArray text) {
    return text.replace("\r\n", "\n");
}

MailPart part(const QByteArray& text) {
    const qsizetype split = text.indexOf("\n\n");
    MailPart p{text.left(split), text.mid(split + 2)};
    if (p.headers.toLower().contains("content-transfer-encoding: base64"))
        p.body = QByteArray::fromBase64(QByteArray(p.body).replace("\n", ""));
    return p;
}

} // namespace

QByteArray MailHeaderBlock(const QByteArray& message) {
    const QByteArray text = normalised(message);
    return text.left(text.indexOf("\n\n"));
}

QList<MailPart> MailParts(const QByteArray& message) {
    const QByteArray text = normalised(message);
    static const QRegularExpression boundary(QStringLiteral("boundary=\"?([^\";\\s]+)\"?"));
    const auto match = boundary.match(QString::fromLatin1(MailHeaderBlock(message)));
    QList<MailPart> parts;
    if (!match.hasMatch())
        return {part(text)};
    const QByteArray marker = "--" + match.captured(1).toLatin1();
    const QList<QByteArray> pieces = text.split('\n');
    QByteArray current;
    bool inside = false;
    for (const QByteArray& line : pieces) {
        if (line.startsWith(marker)) {
            if (inside)
                parts << part(current.chopped(1));
            inside = !line.startsWith(marker + "--");
            current.clear();
            continue;
        }
        if (inside)
            current += line + '\n';
    }
    return parts;
}
