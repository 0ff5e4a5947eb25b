#include "core/MailHeader.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

// Decodes a header made of encoded words; fails the test when a word breaks the mail rules.
QString decodeHeader(const QString& header) {
    static const QRegularExpression word(QStringLiteral("^=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]+)\\?=$"));
    QString text;
    for (const QString& part : header.split(QStringLiteral("\r\n "))) {
        EXPECT_LE(part.size(), 75) << part.toStdString();
        const QRegularExpressionMatch m = word.match(part);
        EXPECT_TRUE(m.hasMatch()) << part.toStdString();
        QStringDecoder utf8(QStringConverter::Utf8);
        text += utf8.decode(QByteArray::fromBase64(m.captured(1).toLatin1()));
        EXPECT_FALSE(utf8.hasError()) << "word splits a character: " << part.toStdString();
    }
    return text;
}

TEST(EncodeMailHeader, ShortTextIsOneEncodedWord) {
    EXPECT_EQ(EncodeMailHeader(QStringLiteral("abc")), QStringLiteral("=?UTF-8?B?YWJj?="));
    EXPECT_EQ(EncodeMailHeader(QStringLiteral("数据备份")), QStringLiteral("=?UTF-8?B?5pWw5o2u5aSH5Lu9?="));
}

TEST(EncodeMailHeader, EmptyTextGivesEmptyText) {
    EXPECT_EQ(EncodeMailHeader(QString()), QString());
}

TEST(EncodeMailHeader, LongTextIsFoldedIntoWordsOfWholeCharacters) {
    const QString texts[] = {
        QStringLiteral("数据备份_9.1_2023-08-29_某某商贸有限公司_对账单_验证邮件"),
        QString(100, QLatin1Char('x')),
        QStringLiteral("a") + QString(30, QChar(0x4E2D)),
        QStringLiteral("ab") + QStringLiteral("\U0001F600").repeated(20),
    };
    for (const QString& text : texts) {
        const QString header = EncodeMailHeader(text);
        EXPECT_TRUE(header.contains(QStringLiteral("\r\n "))) << header.toStdString();
        EXPECT_EQ(decodeHeader(header), text);
    }
}

} // namespace
