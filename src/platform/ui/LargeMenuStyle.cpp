/*
 * Draws menu items as tall rows with a large icon, a bold caption, a description below it and the
 * shortcut at the right. The description travels as a dynamic property of the QAction, which the
 * style reads back when it sizes and when it draws an item. Sizing and drawing find that action in
 * different ways, but must agree on the same paddings and fonts. Separators, empty areas and
 * everything outside menus go to the base style.
 */
#include "platform/ui/LargeMenuStyle.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace ui {

namespace {

constexpr int IconSide = 32;
constexpr int Padding = 8;
constexpr int ItemHeight = 50;
const char* const DescriptionProperty = "menuItemDescription";

QFont captionFont(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    return font;
}

// The action an item is drawn for: the one under its middle.
const QAction* actionOf(const QStyleOptionMenuItem* item, const QWidget* widget) {
    const auto* menu = qobject_cast<const QMenu*>(widget);
    return menu ? menu->actionAt(item->rect.center()) : nullptr;
}

// The action of an item whose size is asked: the first of the menu with its caption.
const QAction* actionByText(const QStyleOptionMenuItem* item, const QWidget* widget) {
    // Sizes are what the items' positions are worked out from, so here the action cannot be looked
    // up by position as it is when drawing.
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (!menu)
        return nullptr;
    // Qt passes caption and shortcut as one text split by a tab: "Open\tCtrl+O" gives the caption
    // "Open", which is compared with the action's own text.
    const QString caption = item->text.section(QLatin1Char('\t'), 0, 0);
    for (const QAction* action : menu->actions())
        if (!action->isSeparator() && action->text() == caption)
            return action;
    return nullptr;
}

bool isLargeItem(const QStyleOption* option) {
    // The cast gives null for an option of another type, so a true result also lets the callers
    // use their own cast unchecked.
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    return item && item->menuItemType != QStyleOptionMenuItem::Separator &&
           item->menuItemType != QStyleOptionMenuItem::EmptyArea;
}

} // namespace

LargeMenuStyle::LargeMenuStyle() = default;

int LargeMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    // Only menus get the larger icon size; other widgets, or a call without a widget, keep the
    // base style's.
    if (metric == PM_SmallIconSize && qobject_cast<const QMenu*>(widget))
        return IconSide;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize LargeMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                       const QWidget* widget) const {
    if (type != CT_MenuItem || !isLargeItem(option))
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const QAction* action = actionByText(item, widget);
    const QString caption = item->text.section(QLatin1Char('\t'), 0, 0);
    const QString keys = item->text.section(QLatin1Char('\t'), 1);
    const int captionWidth = QFontMetrics(captionFont(item->font)).horizontalAdvance(caption);
    const int descriptionWidth =
        action ? QFontMetrics(item->font).horizontalAdvance(menuItemDescription(action)) : 0;
    const int keysWidth = keys.isEmpty() ? 0 : QFontMetrics(item->font).horizontalAdvance(keys) + 3 * Padding;
    // The caption and description share one column, so the wider counts. With a caption of 100, a
    // description of 140 and keys of 40, the width is 56 + 140 + (40 + 24) + 8 = 268.
    return {Padding + IconSide + 2 * Padding + std::max(captionWidth, descriptionWidth) + keysWidth + Padding,
            ItemHeight};
}

void LargeMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    if (element != CE_MenuItem || !isLargeItem(option)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const QAction* action = actionOf(item, widget);
    const bool enabled = item->state & State_Enabled;
    // A disabled item under the cursor is drawn as unselected, with the disabled colours on the
    // plain menu background.
    const bool selected = (item->state & State_Selected) && enabled;
    const QRect r = item->rect;
    painter->save();
    // The base style is not called for these items, so the background and the highlight have to be
    // painted here, before the icon and the texts.
    painter->fillRect(r, selected ? item->palette.highlight() : item->palette.window());
    const QPalette::ColorGroup group = enabled ? QPalette::Normal : QPalette::Disabled;
    const QColor text =
        item->palette.color(group, selected ? QPalette::HighlightedText : QPalette::WindowText);
    const QRect iconRect(r.left() + Padding, r.top() + (r.height() - IconSide) / 2, IconSide, IconSide);
    item->icon.paint(painter, iconRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);

    // QRect::right() is the last pixel inside, hence the + 1: for an item starting at 0 the icon
    // covers 8 to 39 and the text starts at 56, the same offset sizeFromContents allows for.
    const int left = iconRect.right() + 1 + 2 * Padding;
    const QRect textRect(left, r.top() + 4, r.right() - Padding - left, r.height() - 8);
    const QString caption = item->text.section(QLatin1Char('\t'), 0, 0);
    const QString keys = item->text.section(QLatin1Char('\t'), 1);
    painter->setPen(text);
    painter->setFont(captionFont(item->font));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine,
                      caption);
    painter->setFont(item->font);
    if (!keys.isEmpty())
        painter->drawText(textRect, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, keys);
    if (action) {
        QColor grey = text;
        // The placeholder colour is meant for the plain background; on the highlight the
        // description keeps the caption's colour.
        if (!selected)
            grey = item->palette.color(group, QPalette::PlaceholderText);
        painter->setPen(grey);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                          menuItemDescription(action));
    }
    painter->restore();
}

void setMenuItemDescription(QAction* action, const QString& description) {
    // The action must not be null. One that never got a description reads back as an empty string,
    // which adds no width and draws nothing.
    action->setProperty(DescriptionProperty, description);
}

QString menuItemDescription(const QAction* action) {
    return action->property(DescriptionProperty).toString();
}

} // namespace ui
