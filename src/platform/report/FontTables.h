#pragma once

#include <QByteArray>

namespace report {

// Reading the tables of a TrueType or OpenType font.

// The PostScript name in a 'name' table, letters, digits and '-' only ("" when it has none).
QByteArray postscriptNameOf(const QByteArray& nameTable);
// The number of glyphs of a whole font file, from its 'maxp' table (0 when unknown).
int glyphCountOf(const QByteArray& fontFile);
// Letters, digits and '-' only: how a PDF writer spells a PostScript name may differ in the rest.
QByteArray plainPostscriptName(const QByteArray& name);

} // namespace report
