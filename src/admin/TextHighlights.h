#pragma once

#include <QColor>
#include <QString>

class QTextEdit;

// Sets `length` characters from the first place the text occurs in the box (searched from the start, case
// matching) bold, and in the colour when one is given. False when the text does not occur.
bool HighlightFirstOccurrence(QTextEdit* box, const QString& text, int length, const QColor& colour = {});

// Sets `length` characters from the position (counted from 0) in the colour; nothing beyond the end.
void ColourRange(QTextEdit* box, int position, int length, const QColor& colour);

// The box's text as plain text with every web address made a link, for a rich-text box that detects
// links.
QString LinkedHtml(const QString& plainText);
