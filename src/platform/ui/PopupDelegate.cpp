#include "platform/ui/PopupDelegate.h"

#include <QPointer>

#include <QAction>
#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <QStyle>

namespace ui {

namespace {

// The drop-down sign of the style, read once per style: a window of many pop-up boxes builds quickly.
QIcon dropDownIcon(const QStyle* style) {
    static QPointer<const QStyle> cachedStyle;
    static QIcon icon;
    if (cachedStyle != style || icon.isNull()) {
        icon = style->standardIcon(QStyle::SP_ArrowDown);
        cachedStyle = style;
    }
    return icon;
}

} // namespace

PopupLineEdit::PopupLineEdit(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    QAction* open = addAction(dropDownIcon(style()), QLineEdit::TrailingPosition);
    connect(open, &QAction::triggered, this, &PopupLineEdit::popupRequested);
}

void PopupLineEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
        emit popupRequested();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void focusPopupPanel(QWidget* panel) {
    if (QWidget* focus = panel->focusWidget()) {
        focus->setFocus(Qt::PopupFocusReason);
        return;
    }
    for (QWidget* w = panel->nextInFocusChain(); w && w != panel; w = w->nextInFocusChain()) {
        if (panel->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::PopupFocusReason);
            return;
        }
    }
}

PopupDelegate::PopupDelegate(Opener opener, QObject* parent)
    : TextDelegate(parent), m_opener(std::move(opener)) {}

QWidget* PopupDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                     const QModelIndex& index) const {
    auto* editor = new PopupLineEdit(parent);
    const QPersistentModelIndex where(index);
    connect(editor, &PopupLineEdit::popupRequested, editor, [this, editor, where] {
        if (m_opener && where.isValid())
            m_opener(editor, where);
    });
    return editor;
}

} // namespace ui
