#include "platform/ui/PopupEdit.h"

#include <QScreen>

namespace ui {

PopupEdit::PopupEdit(QWidget* parent) : PopupLineEdit(parent) {
    setFrame(true);
    setReadOnly(true);
    connect(this, &PopupLineEdit::popupRequested, this, &PopupEdit::dropDown);
}

void PopupEdit::setPopupPanel(QWidget* panel) {
    m_panel = panel;
}

void PopupEdit::dropDown() {
    if (!m_panel || !isEnabled())
        return;
    m_panel->hide();
    m_panel->setParent(this, Qt::Popup);
    emit initPopup();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        if (at.y() + m_panel->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_panel->height());
        at.setX(std::max(area.left(), std::min(at.x(), area.right() - m_panel->width())));
    }
    m_panel->move(at);
    m_panel->show();
    focusPopupPanel(m_panel);
}

void PopupEdit::closeUp() {
    if (isDroppedDown())
        m_panel->hide();
}

bool PopupEdit::isDroppedDown() const {
    return m_panel && m_panel->isVisible() && m_panel->parentWidget() == this;
}

} // namespace ui
