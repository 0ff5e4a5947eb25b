/*
 * Turns the cell editor into a standalone read-only box that opens its own panel. The panel is
 * reparented to the box at each opening, so its parent tells which of several sharing boxes it
 * serves. Text and tag are set separately, and the host keeps them in step.
 */
#include "platform/ui/PopupEdit.h"

#include "platform/ui/PopupEditAccessibility.h"
#include "platform/ui/PopupPlacement.h"

#include <QMouseEvent>

namespace ui {

PopupEdit::PopupEdit(QWidget* parent) : PopupLineEdit(parent) {
    InstallPopupEditAccessibility();
    openAction()->setVisible(false);
    setFrame(true);
    setReadOnly(true);
    // The Down key asks for the panel even when there is none; dropDown then does nothing.
    connect(this, &PopupLineEdit::popupRequested, this, &PopupEdit::dropDown);
    connect(this, &QLineEdit::textChanged, this, [this] { AnnounceShownText(this); });
}

void PopupEdit::setPopupPanel(QWidget* panel) {
    MarkPopupPanel(panel);
    m_panel = panel;
    openAction()->setVisible(panel != nullptr);
}

void PopupEdit::dropDown() {
    if (!m_panel || !isEnabled())
        return;
    m_panel->hide();
    m_panel->setParent(this, Qt::Popup);
    // The panel is hidden but already belongs to this box, so the host can fill or resize it
    // before its height is used for placing it.
    emit initPopup();
    movePopupBelow(this, m_panel);
    m_panel->show();
    focusPopupPanel(m_panel);
}

void PopupEdit::closeUp() {
    if (isDroppedDown())
        m_panel->hide();
}

bool PopupEdit::isDroppedDown() const {
    // A visible panel may be open for another box that shares it, so the parent is compared too.
    return m_panel && m_panel->isVisible() && m_panel->parentWidget() == this;
}

void PopupEdit::setTag(qint64 tag) {
    if (tag == m_tag)
        return;
    m_tag = tag;
    emit tagChanged(tag);
}

void PopupEdit::clearValue() {
    // tagChanged is emitted while the old text still stands; textChanged follows.
    setTag(0);
    setText(QString());
}

void PopupEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_clearOnDoubleClick && isEnabled() && event->button() == Qt::LeftButton) {
        closeUp();
        clearValue();
        emit cleared();
        return;
    }
    PopupLineEdit::mouseDoubleClickEvent(event);
}

} // namespace ui
