#include "support/MailParts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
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

ParsedMail ParseMailWithPython(const QByteArray& message) {
    static const char* const script =
        "import email, email.policy, email.utils, json, sys\n"
        "from email.header import decode_header, make_header\n"
        "raw = sys.stdin.buffer.read()\n"
        "m = email.message_from_bytes(raw, policy=email.policy.default)\n"
        "legacy = email.message_from_bytes(raw, policy=email.policy.compat32)\n"
        "name, address = email.utils.parseaddr(legacy['From'])\n"
        "attachments = [[p.get_filename(), len(p.get_content())] for p in m.iter_attachments()]\n"
        "print(json.dumps({'subject': str(m['Subject']), 'fromName': str(make_header(decode_header(name))),\n"
        "                  'fromAddress': address, 'attachments': attachments}))\n";
    ParsedMail parsed;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script)});
    python.write(message);
    python.closeWriteChannel();
    if (!python.waitForFinished(20000) || python.exitCode() != 0) {
        parsed.error = QString::fromUtf8(python.readAllStandardError());
        return parsed;
    }
    const QJsonObject o = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    parsed.ok = !o.isEmpty();
    parsed.subject = o.value(u"subject").toString();
    parsed.fromName = o.value(u"fromName").toString();
    parsed.fromAddress = o.value(u"fromAddress").toString();
    for (const QJsonValue& a : o.value(u"attachments").toArray()) {
        parsed.attachmentNames << a.toArray().at(0).toString();
        parsed.attachmentSizes << qint64(a.toArray().at(1).toDouble());
    }
    return parsed;
}
