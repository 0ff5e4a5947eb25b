#include "platform/os/IdleTime.h"

#include "platform/os/XScreenSaverLibrary.h"

#include <QMutex>

namespace os {

#ifdef KVX_HAVE_XSS
namespace {

// The program's own connection to the X display of $DISPLAY, opened at the first question and kept.
struct XDisplay {
    Display* display = nullptr;
    bool usable = false;

    XDisplay() {
        const XScreenSaverApi& x = XScreenSaver();
        if (!x.loaded)
            return;
        display = x.openDisplay(nullptr);
        int eventBase = 0, errorBase = 0;
        usable = display && x.queryExtension(display, &eventBase, &errorBase);
    }
    ~XDisplay() {
        if (display)
            XScreenSaver().closeDisplay(display);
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
    const XScreenSaverApi& xss = XScreenSaver();
    XScreenSaverInfo* info = xss.allocInfo();
    if (!info)
        return std::nullopt;
    std::optional<qint64> idle;
    if (xss.queryInfo(x.display, DefaultRootWindow(x.display), info))
        idle = qint64(info->idle);
    xss.free(info);
    return idle;
#else
    return std::nullopt;
#endif
}

} // namespace os
