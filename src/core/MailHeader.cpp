#include "core/MailHeader.h"

#include <QByteArray>
#include <QStringList>

namespace {

// 45 bytes give 60 Base64 characters: with "=?UTF-8?B?" and "?=" a word stays within 75 characters.
constexpr qsizetype MaxBytesPerWord = 45;

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of the next chunk from start: at most MaxBytesPerWord bytes, never ending inside a character.
qsizetype chunkLength(const QByteArray& bytes, qsizetype start) {
    qsizetype end = std::min(start + MaxBytesPerWord, bytes.size());
    while (end < bytes.size() && end > start + 1 && isContinuationByte(bytes.at(end)))
        --end;
    return end - start;
}

QString encodedWord(const QByteArray& chunk) {
    return QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(chunk.toBase64()) + QStringLiteral("?=");
}

} // namespace

QString EncodeMailHeader(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    QStringList words;
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype length = chunkLength(bytes, start);
        words.append(encodedWord(bytes.mid(start, length)));
        start += length;
    }
    return words.join(QStringLiteral("\r\n "));
}
