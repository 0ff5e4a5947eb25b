#include "platform/ui/MouseFocusSelectsAll.h"

#include <QEvent>
#include <QLineEdit>

namespace ui {

MouseFocusSelectsAll::MouseFocusSelectsAll(QWidget* box)
    : QObject(box), m_edit(qobject_cast<QLineEdit*>(box)) {
    if (!m_edit)
        m_edit = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    box->installEventFilter(this);
    if (m_edit && m_edit != box)
        m_edit->installEventFilter(this);
}

bool MouseFocusSelectsAll::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        // Whatever brought the focus: a click, Tab, the window's activation, the program, a message box or
        // a popup closing.
        if (watched == parent())
            m_armed = true;
        break;
    case QEvent::FocusOut:
    case QEvent::KeyPress:
        m_armed = false;
        break;
    case QEvent::MouseButtonRelease:
        if (watched == m_edit && m_armed) {
            m_armed = false;
            if (!m_edit->hasSelectedText())
                m_edit->selectAll();
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace ui
