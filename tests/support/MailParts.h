#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The parts of a received multipart message: each part's header block and its decoded body (Base64
// bodies decoded). Enough for the messages the program sends.
struct MailPart {
    QByteArray headers;
    QByteArray body;
};

QByteArray MailHeaderBlock(const QByteArray& message);
QList<MailPart> MailParts(const QByteArray& message);

// A message as Python's own mail parser reads it: the decoded subject, sender name and address, and each
// attachment's decoded name and size. The sender name is taken apart as RFC 2047 says (the words of a
// folded name joined without the blanks between them), which the parser's newer policy does not do for
// addresses. ok is false (with error) when the parser failed.
struct ParsedMail {
    bool ok = false;
    QString error;
    QString subject;
    QString fromName;
    QString fromAddress;
    QStringList attachmentNames;
    QList<qint64> attachmentSizes;
};

ParsedMail ParseMailWithPython(const QByteArray& message);
