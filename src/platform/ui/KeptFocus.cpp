/*
 * Remembers a control when an interruption begins and focuses it again, or a fallback, when it
 * ends.
 */
#include "platform/ui/KeptFocus.h"

#include <QApplication>

namespace ui {

KeptFocus::KeptFocus(const QWidget* over) {
    QWidget* focus = QApplication::focusWidget();
    const QWidget* window = over ? over->window() : nullptr;
    if (focus && (!window || focus->window() == window))
        m_control = focus;
    else if (window && window->focusWidget() && window->isAncestorOf(window->focusWidget()))
        m_control = window->focusWidget();
    else
        m_control = focus;
}

void KeptFocus::giveBack(QWidget* fallback) const {
    // The QPointer turns null if the control was destroyed meanwhile, so the fallback is used
    // instead.
    if (m_control && m_control->isVisible() && m_control->isEnabled())
        m_control->setFocus(Qt::OtherFocusReason);
    else if (fallback)
        fallback->setFocus();
}

} // namespace ui
