/*
 * Cuts and copies text by position, makes GUID texts and passes captions through.
 */
#include "core/TextRoutines.h"

#include "platform/os/Guid.h"

QString DropLastChar(const QString& text) {
    if (text.isEmpty())
        return text;
    const qsizetype size = text.size();
    // A character outside the basic plane takes two UTF-16 units; dropping one would leave half a
    // pair.
    const bool pair = size >= 2 && text.at(size - 1).isLowSurrogate() && text.at(size - 2).isHighSurrogate();
    return text.first(size - (pair ? 2 : 1));
}

QString CopyText(const QString& text, int index, int count) {
    const qsizetype start = std::max(index, 1) - 1;
    if (count < 1 || start >= text.size())
        return {};
    return text.mid(start, count);
}

QString NewGuidText() {
    return os::newGuidText();
}

QString LocalizeText(const QString& text) {
    return text;
}
