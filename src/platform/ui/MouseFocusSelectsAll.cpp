#include "platform/ui/MouseFocusSelectsAll.h"

#include <QFocusEvent>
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
        if (watched == parent()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            m_armed = reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason;
        }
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
