#pragma once

#include <QString>

// The text without its last character; an empty text stays empty. Cuts the trailing "：" of label captions.
QString DropLastChar(const QString& text);

// count characters from the 1-based index: an index below 1 counts as 1, a count below 1 or an index beyond
// the end gives an empty text, and the count is cut at the end of the text. ("abc", 3, 5) gives "c".
QString CopyText(const QString& text, int index, int count);

// A new GUID in its registry form, {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper-case.
QString NewGuidText();

// The text as the windows show it: unchanged. Captions and messages pass through it before they are shown.
QString LocalizeText(const QString& text);
