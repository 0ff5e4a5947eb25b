/*
 * Provides a line editor that only asks for a panel, and a delegate that passes the request on
 * with the editor and its cell. The button, its shortcuts and the Down key all end in
 * popupRequested, so the opener sees no difference between them.
 */
#include "platform/ui/PopupDelegate.h"

#include "platform/ui/OpenCommand.h"
#include "platform/ui/TabStops.h"

#include <QPointer>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace ui {

namespace {

// The drop-down sign, drawn by the style once per style: a window of many pop-up boxes builds quickly, and
// no image file is read (reading one makes Qt load every image-format plug-in, which slows the start).
QIcon dropDownIcon(const QWidget* widget) {
    // The QPointer turns null when the style is destroyed, so a new style at the same address is
    // not taken for the cached one.
    static QPointer<const QStyle> cachedStyle;
    static QIcon icon;
    const QStyle* style = widget->style();
    if (cachedStyle != style || icon.isNull()) {
        const int side = 16;
        const qreal ratio = qApp->devicePixelRatio();
        // The pixmap is sized in device pixels: at a ratio of 2 the 16 by 16 sign gets 32 by 32.
        QPixmap pixmap(QSize(side, side) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        QStyleOption option;
        option.initFrom(widget);
        option.rect = QRect(0, 0, side, side);
        // Replaces the state taken from the widget, since the icon is shared and must not keep one
        // box's disabled or focused look.
        option.state = QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, widget);
        // Painting must end before the pixmap is handed to the icon.
        painter.end();
        icon = QIcon(pixmap);
        cachedStyle = style;
    }
    return icon;
}

} // namespace

PopupLineEdit::PopupLineEdit(QWidget* parent)
    : QLineEdit(parent), m_open(AddOpenCommand(this, dropDownIcon(this), QStringLiteral("打开列表"))) {
    setFrame(false);
    connect(m_open, &QAction::triggered, this, &PopupLineEdit::popupRequested);
}

void PopupLineEdit::keyPressEvent(QKeyEvent* event) {
    // Down with a modifier goes on to QLineEdit; Alt+Down is already a shortcut of the action.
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
    if (QWidget* first =
            NextTabStop(panel, true, [panel](const QWidget* w) { return !panel->isAncestorOf(w); }))
        first->setFocus(Qt::PopupFocusReason);
}

PopupDelegate::PopupDelegate(Opener opener, QObject* parent)
    : TextDelegate(parent), m_opener(std::move(opener)) {}

QWidget* PopupDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                     const QModelIndex& index) const {
    auto* editor = new PopupLineEdit(parent);
    // The persistent index follows its cell when rows are inserted or moved, and turns invalid
    // when the row is removed, which the handler tests before calling the opener.
    const QPersistentModelIndex where(index);
    connect(editor, &PopupLineEdit::popupRequested, editor, [this, editor, where] {
        if (m_opener && where.isValid())
            m_opener(editor, where);
    });
    return editor;
}

} // namespace ui
