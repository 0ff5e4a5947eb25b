#include "platform/os/IdleTime.h"

#include <QMutex>

// The X headers define names such as KeyPress as macros: they stay in this file.
#ifdef KVX_HAVE_XSS
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#endif

namespace os {

#ifdef KVX_HAVE_XSS
namespace {

// The program's own connection to the X display of $DISPLAY, opened at the first question and kept.
struct XDisplay {
    Display* display = nullptr;
    bool usable = false;

    XDisplay() {
        display = XOpenDisplay(nullptr);
        int eventBase = 0, errorBase = 0;
        usable = display && XScreenSaverQueryExtension(display, &eventBase, &errorBase);
    }
    ~XDisplay() {
        if (display)
            XCloseDisplay(display);
    }
};

} // namespace
#endif

std::optional<qint64> desktopIdleMilliseconds() {
#ifdef KVX_HAVE_XSS
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    static XDisplay x;
    if (!x.usable)
        return std::nullopt;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<qint64> idle;
    if (XScreenSaverQueryInfo(x.display, DefaultRootWindow(x.display), info))
        idle = qint64(info->idle);
    XFree(info);
    return idle;
#else
    return std::nullopt;
#endif
}

} // namespace os
