#pragma once

// The system's font configuration (some dozens of XML files) takes several milliseconds to read, and the
// first window cannot draw a letter before it is read and Qt has listed the fonts. The program starts reading
// it on a thread of its own at launch, while the application object and the data checks are being set up;
// once the application object exists the same thread lists the fonts for Qt's font database. The program
// waits for both before the first window is built.

namespace ui {

// Starts reading the font configuration; does nothing if it is being or has been read.
void StartLoadingFontConfiguration();
// Tells the reading that the application object now exists, so that it goes on to list the fonts.
void FontApplicationCreated();
// Waits until the reading started above has ended; returns at once if none was started. Without the
// application object announced, the fonts are not listed.
void WaitForFontConfiguration();

} // namespace ui
