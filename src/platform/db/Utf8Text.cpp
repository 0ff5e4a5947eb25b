#include "platform/db/Utf8Text.h"

#include "platform/db/DbError.h"

#include <QStringDecoder>

namespace db {

QString textFromUtf8(const char* data, qsizetype size) {
    if (size < 3 || qstrncmp(data, "\xEF\xBB\xBF", 3) != 0)
        return QString::fromUtf8(data, size);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(data, size));
}

QByteArray utf8FromText(QStringView text) {
    if (!text.isValidUtf16())
        throw DbError(QStringLiteral("文本含有无效的字符（不成对的代理项），不能保存"));
    return text.toUtf8();
}

} // namespace db
