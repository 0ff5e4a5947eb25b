#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

namespace ui {

// A square picture of a rounded tile in the colour (a soft gradient) with the glyph (one or two characters)
// in white on it, for buttons and pages that have no picture files of their own.
QImage tileImage(const QString& glyph, const QColor& colour, int size);
// The tile at 32 and 48 pixels, greyed by the style when the button is disabled.
QIcon tileIcon(const QString& glyph, const QColor& colour);

} // namespace ui
