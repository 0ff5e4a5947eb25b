#pragma once

#include <QObject>

class QLineEdit;
class QWidget;

namespace ui {

// The operator's first click into a box selects its whole text, as Tab does, so that a number typed after
// it replaces the one shown instead of joining it: a click that gives the box the focus, or the first click
// into a box the program gave the focus (the first box of a page just shown), before any key. Further
// clicks, and a drag that selects part of the text, place the caret or keep that selection as usual. Works
// on a line edit and on a spin box (its focus comes to the box, the click to its line edit); owned by the
// box.
class MouseFocusSelectsAll : public QObject {
public:
    explicit MouseFocusSelectsAll(QWidget* box);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    bool m_armed = false;
};

} // namespace ui
