/*
 * Gives accessible names to tab widgets and to the views on their pages, taken from the tab
 * captions. Names already set are kept, so a repeated call does not rename anything, even after a
 * caption has changed.
 */
#include "platform/ui/TabPageNames.h"

#include "platform/ui/CaptionBuddies.h"

#include <QAbstractScrollArea>
#include <QStringList>
#include <QTabWidget>

namespace ui {

namespace {

// Drops the mnemonic mark, so "&Stock" is told as "Stock".
QString captionOf(const QTabWidget* tabs, int index) {
    return tabs->tabText(index).remove(u'&');
}

} // namespace

void NameTabPages(QWidget* window) {
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i) {
            const QString caption = captionOf(tabs, i);
            captions << caption;
            QWidget* page = tabs->widget(i);
            if (!page)
                continue;
            QList<QAbstractScrollArea*> views = page->findChildren<QAbstractScrollArea*>();
            // findChildren() does not return the page itself, which may be a view placed directly
            // in the tab.
            if (auto* self = qobject_cast<QAbstractScrollArea*>(page))
                views.prepend(self);
            // A text box on the page is told by its own caption, not by the page's.
            for (QAbstractScrollArea* view : views)
                if (view->accessibleName().isEmpty() && view->focusPolicy() != Qt::NoFocus &&
                    !IsValueBox(view))
                    view->setAccessibleName(caption);
        }
        // Tabs "A" and "B" give the name "A B".
        if (tabs->accessibleName().isEmpty())
            tabs->setAccessibleName(captions.join(u' '));
    }
}

} // namespace ui
