#pragma once

// libX11 and the X screen-saver extension's libXss, loaded on first use: only the idle lock asks the desktop
// for its idle time. The X headers define names such as KeyPress as macros: only the idle time's own file
// includes this one.

#ifdef KVX_HAVE_XSS

#include "platform/os/RuntimeLibrary.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace os {

struct XScreenSaverApi : RuntimeLibrary {
    decltype(&::XOpenDisplay) openDisplay = nullptr;
    decltype(&::XCloseDisplay) closeDisplay = nullptr;
    decltype(&::XFree) free = nullptr;
    decltype(&::XScreenSaverQueryExtension) queryExtension = nullptr;
    decltype(&::XScreenSaverAllocInfo) allocInfo = nullptr;
    decltype(&::XScreenSaverQueryInfo) queryInfo = nullptr;
};

// Loaded once, from any thread; `loaded` is false (with `error`) where either library or one of their
// functions is missing, and then no function may be called.
const XScreenSaverApi& XScreenSaver();

} // namespace os

#endif
