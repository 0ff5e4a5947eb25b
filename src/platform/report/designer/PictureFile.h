#pragma once

#include <QImage>
#include <QString>

namespace report::designer {

// The largest picture file that goes into a template.
inline constexpr qint64 MaxPictureBytes = 10 * 1024 * 1024;

// Reads a picture to embed in a template; "" on success, else why it was refused (too large, unreadable).
QString readPictureFile(const QString& path, QImage& image);

} // namespace report::designer
