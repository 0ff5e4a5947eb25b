#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace report {

// Fills rectangles with one colour, as QPainter::fillRect fills each of them. An engine that writes a page
// description (PDF, a printer) gets them all in one fill, which spares it a change of pen and brush for each;
// the raster engines, whose fill of a rectangle is cheap, get them one by one.
void fillRects(QPainter& painter, const QRectF* rects, int count, const QColor& color);

} // namespace report
