#pragma once

#include <QObject>

class QLineEdit;
class QWidget;

namespace ui {

// The operator's first click into a box selects its whole text, so that a number typed after it replaces
// the one shown instead of joining it: the first click, before any key, after the box got the focus in any
// way (a click, Tab, the window's activation, the program, a message box or a popup closing). Further
// clicks, and a drag that selects part of the text, place the caret or keep that selection as usual. Works
// on a line edit and on a spin box (its focus comes to the box, the click to its line edit); owned by the
// box.
class MouseFocusSelectsAll : public QObject {
public:
    explicit MouseFocusSelectsAll(QWidget* box);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    bool m_armed = true;
};

} // namespace ui
