#pragma once

// The system's font configuration (some dozens of XML files) takes several milliseconds to read, and the
// first window cannot draw a letter before it is read. The program starts reading it on a thread of its own
// at launch, while the application object and the data checks are being set up, and waits for it before the
// first window is built.

namespace ui {

// Starts reading the font configuration; does nothing if it is being or has been read.
void StartLoadingFontConfiguration();
// Waits until the reading started above has ended; returns at once if none was started.
void WaitForFontConfiguration();

} // namespace ui
