#include "platform/ui/TreeColumnNames.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace ui {

void NameHiddenTreeColumns(QWidget* root) {
    for (QTreeWidget* tree : root->findChildren<QTreeWidget*>()) {
        QTreeWidgetItem* header = tree->headerItem();
        if (!tree->isHeaderHidden() || tree->columnCount() != 1 || !header ||
            tree->accessibleName().isEmpty())
            continue;
        const QString shown = header->text(0);
        if (shown.isEmpty() || shown == QLatin1String("1"))
            header->setText(0, tree->accessibleName());
    }
}

} // namespace ui
