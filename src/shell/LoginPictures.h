#pragma once

#include <QPixmap>

// The pictures of the login dialog, drawn by the program: the side picture with the product's name and
// the logo.
QPixmap LoginSidePicture(const QSize& size, const QString& title);
QPixmap LoginLogo(int side);
