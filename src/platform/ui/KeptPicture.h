#pragma once

#include <QByteArray>
#include <QPixmap>
#include <functional>

namespace ui {

// A picture the program draws itself, kept in the user's cache folder so that it is drawn only once: the
// large letters of some pictures take longer to draw than the whole window they sit in.
// The key names everything the drawing depends on (what it shows, its size, a version of the drawing
// code); a kept file that cannot be read is drawn again and replaced, and one that cannot be written is
// simply not kept.
QPixmap KeptPicture(const QByteArray& key, const std::function<QPixmap()>& draw);

// Where KeptPicture keeps the picture of that key.
QString KeptPicturePath(const QByteArray& key);

} // namespace ui
