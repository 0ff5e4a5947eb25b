#pragma once

#include <QByteArrayView>
#include <QString>

namespace office {

// How deep the elements of a workbook's XML part may nest and how many attributes one element may carry.
// The parts of every spreadsheet program nest a few levels deep (extensions a dozen) and carry a few dozen
// attributes at most; a part past either bound is no workbook, and the XML reader is not let near it: its
// costs grow with the nesting and, for the attributes of one element, with their square.
inline constexpr int MaxXmlDepth = 256;
inline constexpr int MaxXmlAttributes = 1024;

// Checks the part's bytes in one pass before any XML reader reads them: "" when its elements stay within
// the bounds, else the reason. Comments, processing instructions, CDATA and quoted values are skipped as
// XML has them; what is not XML at all is left to the reader to refuse.
QString checkXmlShape(QByteArrayView xml);

} // namespace office
