/*
 * Sends one mail through libcurl. sendMail has checkMessage reject unusable input before a
 * transfer is set up, then gives the handle the account, the envelope addresses, the header lines
 * and a MIME tree with the body first and the attachments after it. The handle comes from the
 * CurlTransfer, but the MIME tree belongs to sendMail and has to be detached from the handle
 * before it is freed.
 */
#include "platform/net/SmtpClient.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include "platform/net/CurlLibrary.h"
#include <memory>

namespace net {

namespace {

struct MimeDeleter {
    void operator()(curl_mime* mime) const { Curl().mime_free(mime); }
};

// An address the SMTP commands and the headers can carry as it is.
bool isValidAddress(const QString& address) {
    // Angle brackets and commas are barred before the "@" because addresses are later wrapped in
    // "<>" and joined with commas. A bracketed IP address as the domain is refused too.
    static const QRegularExpression pattern(QStringLiteral("^[^\\s<>()\\[\\],;:\"@]+@[A-Za-z0-9.-]+$"));
    return pattern.match(address).hasMatch();
}

// A header text that cannot add lines of its own: a line break only as the folding of a long header (CR LF
// and a blank, with more of the text on the folded line). Other control characters never.
bool isValidHeaderText(const QString& text) {
    // The alternatives catch, in order, a CR that starts no folding, an LF without its CR, a
    // folded line of blanks only, and control characters other than tab. "A\r\n B" passes;
    // "A\r\nB: x" fails at the first.
    static const QRegularExpression broken(QStringLiteral(
        "\\r(?!\\n[ \\t])|(?<!\\r)\\n|\\r\\n[ \\t]+(?=\\r|$)|[\\x00-\\x08\\x0b\\x0c\\x0e-\\x1f\\x7f]"));
    return !broken.match(text).hasMatch();
}

QByteArray dateHeader() {
    const QDateTime now = QDateTime::currentDateTime();
    // Whole minutes; the sign is written apart from the digits, so -210 gives "-0330".
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps day and month names English, whatever the user's language.
    return "Date: " + QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() +
           zone.toLatin1();
}

// Gives the first problem found, or an empty text when the message can go out.
QString checkMessage(const ServerAccount& account, const MailMessage& message) {
    if (!isValidHost(account.host))
        return QStringLiteral("邮件服务器名称无效：") + account.host;
    if (!isValidAddress(message.fromAddress))
        return QStringLiteral("发件邮箱地址无效：") + message.fromAddress;
    if (message.recipients.isEmpty())
        return QStringLiteral("没有收件邮箱");
    for (const QString& to : message.recipients)
        if (!isValidAddress(to))
            return QStringLiteral("收件邮箱地址无效：") + to;
    if (!isValidHeaderText(message.fromName) || !isValidHeaderText(message.subject))
        return QStringLiteral("邮件标题无效");
    for (const MailAttachment& a : message.attachments) {
        if (!QFileInfo(a.path).isFile() || !QFileInfo(a.path).isReadable())
            return QStringLiteral("附件不存在：") + a.path;
        // The name is sent inside a quoted parameter, so a quote of its own is refused.
        if (!isValidHeaderText(a.fileName) || a.fileName.contains(QLatin1Char('"')))
            return QStringLiteral("附件名称无效：") + a.fileName;
    }
    return {};
}

QList<QByteArray> headerLines(const MailMessage& message) {
    QStringList to;
    for (const QString& address : message.recipients)
        to << QLatin1Char('<') + address + QLatin1Char('>');
    const QString from =
        message.fromName.isEmpty()
            ? QLatin1Char('<') + message.fromAddress + QLatin1Char('>')
            : message.fromName + QStringLiteral(" <") + message.fromAddress + QLatin1Char('>');
    return {dateHeader(), "From: " + from.toUtf8(), "To: " + to.join(QStringLiteral(", ")).toUtf8(),
            "Subject: " + message.subject.toUtf8()};
}

void addBody(curl_mime* mime, const QString& body) {
    curl_mimepart* part = Curl().mime_addpart(mime);
    const QByteArray text = body.toUtf8();
    // curl copies the data, so the local text may go when this function returns.
    Curl().mime_data(part, text.constData(), size_t(text.size()));
    Curl().mime_type(part, "text/plain; charset=UTF-8");
    Curl().mime_encoder(part, "base64");
}

void addAttachment(curl_mime* mime, const MailAttachment& attachment) {
    curl_mimepart* part = Curl().mime_addpart(mime);
    // The file is read while the message is sent, never held whole in memory.
    Curl().mime_filedata(part, attachment.path.toLocal8Bit().constData());
    // Has to follow mime_filedata, which sets the name from the local path; this call replaces it
    // with the one meant for the recipient.
    Curl().mime_filename(part, attachment.fileName.toUtf8().constData());
    Curl().mime_type(part, attachment.contentType.constData());
    Curl().mime_encoder(part, "base64");
}

} // namespace

QStringList splitAddressList(const QString& list) {
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    return list.split(separators, Qt::SkipEmptyParts);
}

TransferResult sendMail(const ServerAccount& account, const MailMessage& message) {
    const QString invalid = checkMessage(account, message);
    if (!invalid.isEmpty())
        return {false, invalid, {}, {}, 0, {}};
    CurlTransfer transfer;
    CURL* c = transfer.handle();
    if (!c)
        return transfer.perform();
    transfer.setAccount(account, "smtp,smtps");
    // Port 465 means TLS from the first byte even if the account does not say so; implicitTls
    // selects the same for other ports.
    const QByteArray url = serverUrl(account.port == 465 || account.implicitTls ? "smtps" : "smtp", account);
    Curl().easy_setopt(c, CURLOPT_URL, url.constData());
    // curl copies string options, so this temporary is enough. It does not copy lists, which is
    // why those below go through keepList.
    Curl().easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + message.fromAddress.toUtf8() + ">").constData());
    QList<QByteArray> recipients;
    for (const QString& to : message.recipients)
        recipients << "<" + to.toUtf8() + ">";
    // These envelope addresses decide who gets the mail; the To header is only text for the
    // reader.
    Curl().easy_setopt(c, CURLOPT_MAIL_RCPT, transfer.keepList(recipients));
    Curl().easy_setopt(c, CURLOPT_HTTPHEADER, transfer.keepList(headerLines(message)));
    std::unique_ptr<curl_mime, MimeDeleter> mime(Curl().mime_init(c));
    addBody(mime.get(), message.body);
    for (const MailAttachment& attachment : message.attachments)
        addAttachment(mime.get(), attachment);
    Curl().easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    const TransferResult result = transfer.perform();
    // mime is destroyed before transfer, being declared later, so the handle must let go of the
    // tree first.
    Curl().easy_setopt(c, CURLOPT_MIMEPOST, nullptr);
    return result;
}

} // namespace net
