#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace db {

// The text of UTF-8 bytes exactly as stored: a leading U+FEFF stays part of it (QString::fromUtf8 drops it).
QString textFromUtf8(const char* data, qsizetype size);

// The UTF-8 bytes of a text. Throws DbError for a text with a lone surrogate, which UTF-8 cannot hold and
// which would otherwise be stored as another character.
QByteArray utf8FromText(QStringView text);

} // namespace db
