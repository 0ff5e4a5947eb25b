#pragma once

#include <QByteArray>
#include <QList>

// The parts of a received multipart message: each part's header block and its decoded body (Base64
// bodies decoded). Enough for the messages the program sends.
struct MailPart {
    QByteArray headers;
    QByteArray body;
};

QByteArray MailHeaderBlock(const QByteArray& message);
QList<MailPart> MailParts(const QByteArray& message);
