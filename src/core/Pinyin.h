#pragma once

#include <QString>

// The search code of a name (the namecode columns): each GB2312 hanzi becomes the upper-case initial of its
// pinyin ("[" for the few without one); every other character, ASCII included, is kept as it is.
// 张三abc gives ZSabc; an empty text gives an empty text.
QString PinyinInitials(const QString& text);
