#pragma once

#include <QPointer>
#include <QWidget>

namespace ui {

// The focus kept across an interruption (a message, a wait): the control that had the focus when it began,
// given back when it ends. Every interruption of the program keeps the focus through here.
class KeptFocus {
public:
    // The application's focus where it lies in the window the interruption stands over (or where none is
    // given), else that window's own focus child: a question answered just before may have closed without the
    // window manager having made the window active again, so that the application has no focus yet.
    explicit KeptFocus(const QWidget* over = nullptr);

    QWidget* control() const { return m_control; }
    // Gives the focus back to the control kept where it is still shown and enabled, else to the fallback
    // (when given).
    void giveBack(QWidget* fallback = nullptr) const;

private:
    QPointer<QWidget> m_control;
};

} // namespace ui
