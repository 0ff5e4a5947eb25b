#include "shell/RowMenuCommands.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>

QList<QAction*> OfferCommandsInRowMenu(QMenu* menu, const QList<QAbstractButton*>& buttons) {
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    QList<std::pair<QAction*, QPointer<QAbstractButton>>> items;
    QList<QAction*> added;
    for (QAbstractButton* button : buttons) {
        QString caption = button->text();
        caption.remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
        auto* item = new QAction(caption, menu);
        item->setObjectName(button->objectName() + QStringLiteral("Row"));
        menu->insertAction(first, item);
        QObject::connect(item, &QAction::triggered, button, &QAbstractButton::click);
        items.append({item, button});
        added << item;
    }
    QAction* separator = first ? menu->insertSeparator(first) : nullptr;
    if (separator)
        added << separator;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [items, separator] {
        bool any = false;
        for (const auto& [item, button] : items) {
            const bool shown = button && button->isVisibleTo(button->window());
            item->setVisible(shown);
            item->setEnabled(shown && button->isEnabled());
            any = any || shown;
        }
        if (separator)
            separator->setVisible(any);
    });
    return added;
}
