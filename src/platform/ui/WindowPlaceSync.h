#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace ui {

// From now on, on an X11 desktop: whenever the window manager maps a top-level window of the application,
// Qt's idea of where the window stands (its QWindow geometry: mapToGlobal, the accessible extents, the
// place over which a message is centred) is made the window system's, where the two differ. Elsewhere it
// does nothing. Installing twice is installing once.
//
// Why: when the window is moved or resized between the making of its native window and its mapping (as
// QDialog does when it centres itself over its parent in its show event, and a dialog that centres itself
// on the desktop in its show event), Qt's xcb platform handles the ConfigureNotify by asking the X server
// where the window stands. A window manager such as openbox has by then often reparented the window into a
// frame it made at (0,0) and places that frame only afterwards; since the window then stands where it asked
// to, the window manager sends no ConfigureNotify, and Qt keeps (0,0) while the window is elsewhere.
void InstallWindowPlaceSync();

// A screen as Qt lays it out: its geometry in device-independent pixels and its device pixel ratio.
struct ScreenLayout {
    QRect geometry;
    qreal ratio = 1;
};

// Where a point of the window system (in the screens' own pixels) stands for Qt: as Qt scales each screen
// about its top-left corner, the point is scaled on the screen that shows it, from that screen's corner; a
// point on no screen is scaled by the first screen's ratio (1 where there is none).
QPoint DeviceIndependentPoint(const QPoint& native, const QList<ScreenLayout>& screens);

} // namespace ui
