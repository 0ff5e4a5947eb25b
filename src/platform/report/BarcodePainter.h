#pragma once

#include "platform/report/BarcodeObject.h"

#include <QStringList>

class QPainter;

namespace report {

class DrawnGlyphs;

// Draws a barcode of `data` into `rect` (device pixels) through zint; a 2D symbol keeps its proportions.
// Data the symbology cannot encode draws nothing. False when nothing was drawn. With `glyphs` the glyphs of
// its human-readable text are learnt.
bool paintBarcode(QPainter& painter, const QRectF& rect, const BarcodeObject& object, const QString& data,
                  DrawnGlyphs* glyphs = nullptr);

// The zint symbology of a name ("code128", "ean13", "qrcode", ...), or 0 for an unknown name.
int barcodeSymbology(const QString& name);
// The names barcodeSymbology knows, in the order they are offered.
QStringList barcodeSymbologyNames();

} // namespace report
