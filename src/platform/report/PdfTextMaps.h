#pragma once

#include "platform/report/DrawnGlyphs.h"

#include <QByteArray>

namespace report {

// QPdfWriter gives each glyph of an embedded font the lowest code point of the basic plane that the font maps
// to it: where a face maps several code points to one glyph (户 and the radical ⼾), the wrong one wins;
// glyphs that shaping substituted (the proportional digits of the CJK faces) and characters outside the
// basic plane get none. This gives every embedded font the map of the glyphs as they were drawn, so that
// text taken from the file is the text that went in. The maps are added as an update at the file's end: this
// gives what to append ("" for a file with nothing to mend).
QByteArray drawnTextMapsUpdate(const QByteArray& pdf, const DrawnGlyphs& glyphs);

} // namespace report
