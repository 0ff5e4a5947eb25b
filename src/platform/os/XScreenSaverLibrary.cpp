#include "platform/os/XScreenSaverLibrary.h"

#ifdef KVX_HAVE_XSS

namespace os {

namespace {

XScreenSaverApi load() {
    XScreenSaverApi api;
    OpenRuntimeLibrary(
        api, KVX_X11_LIBRARY, QStringLiteral("X窗口库"),
        {{"XOpenDisplay", api.openDisplay}, {"XCloseDisplay", api.closeDisplay}, {"XFree", api.free}}) &&
        OpenRuntimeLibrary(api, KVX_XSS_LIBRARY, QStringLiteral("屏幕保护扩展库"),
                           {{"XScreenSaverQueryExtension", api.queryExtension},
                            {"XScreenSaverAllocInfo", api.allocInfo},
                            {"XScreenSaverQueryInfo", api.queryInfo}});
    return api;
}

} // namespace

const XScreenSaverApi& XScreenSaver() {
    static const XScreenSaverApi api = load();
    return api;
}

} // namespace os

#endif
