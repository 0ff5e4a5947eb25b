#pragma once

class QPainter;
class QRect;
class QWidget;

namespace ui {

// From now on, for every window of the application: a control the keys have brought the focus to shows
// that it has it, also where the style draws nothing for it. The style marks the focus of boxes, check and
// radio boxes, tool buttons, tabs and sliders; the others (lists, trees, texts, scrolled pages, a designer's
// canvas, and push buttons, which the style marks only by their default look) show a ring along their edge
// while they have the focus. Installing twice is installing once.
void InstallFocusRing();

// For a control that draws its focus itself: it gets no ring.
void MarkDrawsItsOwnFocus(QWidget* control);

// The frame of the focus, inside the area: the ring's, and a control's own where it draws one.
void DrawFocusFrame(QPainter& painter, const QRect& area, const QWidget* control);

} // namespace ui
