#include "platform/ui/WindowPlaceSync.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace ui {

namespace {

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Where the window system has the window's client area: its top-left corner on the root window, in the
// screen's pixels.
std::optional<QPoint> windowSystemPlace(xcb_connection_t* connection, xcb_window_t window) {
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    if (!geometry)
        return std::nullopt;
    const Reply<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, geometry->root, 0, 0), nullptr),
        &std::free);
    if (!place)
        return std::nullopt;
    return QPoint(place->dst_x, place->dst_y);
}

// The application's top-level window whose native window this is, if any.
QWindow* topLevelWindow(xcb_window_t id) {
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->handle() && window->winId() == id)
            return window;
    return nullptr;
}

class PlaceFilter : public QAbstractNativeEventFilter {
public:
    explicit PlaceFilter(xcb_connection_t* connection) : m_connection(connection) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
            return false;
        const auto* map = static_cast<const xcb_map_notify_event_t*>(message);
        // Pop-ups and tool tips bypass the window manager: they stand where Qt put them.
        if (map->event != map->window || map->override_redirect)
            return false;
        QWindow* window = topLevelWindow(map->window);
        if (!window)
            return false;
        const std::optional<QPoint> place = windowSystemPlace(m_connection, map->window);
        if (!place)
            return false;
        // The window system counts the screens' pixels, Qt device-independent ones.
        QList<ScreenLayout> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens.append({screen->geometry(), screen->devicePixelRatio()});
        const QPoint position = DeviceIndependentPoint(*place, screens);
        // Asking for the place the window already has: Qt takes it at once, and the window manager, which
        // leaves the window there, confirms it with a ConfigureNotify that Qt trusts.
        if (position != window->position())
            window->setPosition(position);
        return false;
    }

private:
    xcb_connection_t* m_connection;
};

} // namespace

QPoint DeviceIndependentPoint(const QPoint& native, const QList<ScreenLayout>& screens) {
    for (const ScreenLayout& screen : screens) {
        const QPoint corner = screen.geometry.topLeft();
        const QRect shown(corner, (QSizeF(screen.geometry.size()) * screen.ratio).toSize());
        if (shown.contains(native))
            return corner + (QPointF(native - corner) / screen.ratio).toPoint();
    }
    return (QPointF(native) / (screens.isEmpty() ? 1.0 : screens.first().ratio)).toPoint();
}

void InstallWindowPlaceSync() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11)
        return;
    static PlaceFilter* const filter = [x11] {
        auto* installed = new PlaceFilter(x11->connection());
        qGuiApp->installNativeEventFilter(installed);
        return installed;
    }();
    (void)filter;
}

} // namespace ui
