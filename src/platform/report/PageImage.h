#pragma once

#include "platform/report/PreparedReport.h"

#include <QImage>

namespace report {

// The size in pixels of a prepared page drawn at `dpi` dots per inch.
QSize pagePixelSize(const PreparedPage& page, double dpi);

// A prepared page drawn into a picture at `dpi` dots per inch on a white ground.
QImage renderPage(const PreparedPage& page, double dpi);

} // namespace report
