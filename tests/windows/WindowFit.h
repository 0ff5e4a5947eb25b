#pragma once

#include <QMargins>
#include <QRect>
#include <QStringList>
#include <ostream>
#include <vector>

class QWidget;

namespace kvxtest {

// What a person at a laptop screen would miss in a shown window: the window or its minimum size beyond
// the screen, a shown widget that lies outside its window or its parent, a widget squeezed below what its
// layout needs, a caption cut short (labels, buttons, check boxes, group boxes, headers and the texts of
// list cells), and rows or columns of a list that no scroll bar reaches. One line per finding, naming the
// widget by its path of object names.
QStringList WindowFitProblems(QWidget* window, const QRect& screen);

// A window the ribbon, the application menu or a main window's button reaches.
struct WindowCase {
    const char* name;
    QStringList steps; // from the main window: commands, then buttons or menu items of the window reached
};
inline void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}
// Every window, "login" and "companyPrompt" (shown at the start) first.
const std::vector<WindowCase>& EveryWindow();

// Room a window manager takes around a top-level window's client area: the borders and the title bar.
inline constexpr QMargins WindowFrame(4, 30, 4, 4);

} // namespace kvxtest
