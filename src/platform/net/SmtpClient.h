#pragma once

#include "platform/net/CurlTransfer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace net {

// A file sent along with a message; its contents are read from the disk while the message goes out.
struct MailAttachment {
    QString path;
    QString fileName; // header text: ASCII as it is, or RFC 2047 encoded words made by the caller
    QByteArray contentType = "application/octet-stream";
};

// A plain-text message. Header texts (sender name, subject) go out as given: ASCII, or RFC 2047 encoded
// words made by the caller. The body is sent as UTF-8 text in Base64.
struct MailMessage {
    QString fromAddress;
    QString fromName;
    QStringList recipients;
    QString subject;
    QString body;
    QList<MailAttachment> attachments;
};

// The addresses of an address list separated by ",", ";" or blanks.
QStringList splitAddressList(const QString& list);

// Sends the message through the server on the calling thread: implicit TLS on port 465, elsewhere
// STARTTLS, certificates verified; logs in when the account has a user name and the server asks for it.
// An account with a user name requires TLS: a server without it fails the send with noTlsText() before the
// login, and nothing is sent; without a user name STARTTLS is taken whenever the server offers it. A refused
// login, an unreachable server, a refused recipient or a missing attachment fail the send. Never throws.
TransferResult sendMail(const ServerAccount& account, const MailMessage& message);

} // namespace net
