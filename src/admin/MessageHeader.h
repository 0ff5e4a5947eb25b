#pragma once

#include <QStyle>

class QHBoxLayout;
class QLabel;

// The message line at the top of a settings window: the message with a picture on each side
// ("Image1" left, "Image2" right), both parented to the message's window.
QHBoxLayout* PictureHeader(QLabel* message, QStyle::StandardPixmap left, QStyle::StandardPixmap right);
