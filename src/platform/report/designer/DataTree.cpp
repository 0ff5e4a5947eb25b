#include "platform/report/designer/DataTree.h"

#include "platform/report/designer/DesignCanvas.h"

#include <QMimeData>

namespace report::designer {

namespace {

constexpr int DataSetRole = Qt::UserRole;
constexpr int FieldRole = Qt::UserRole + 1;

} // namespace

DataTree::DataTree(const QList<const DataSet*>& dataSets, QWidget* parent) : QTreeWidget(parent) {
    setHeaderLabel(QStringLiteral("数据（拖到栏上）"));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    for (const DataSet* d : dataSets) {
        auto* set = new QTreeWidgetItem(this, {d->userName()});
        set->setFlags(Qt::ItemIsEnabled);
        const QStringList fields = d->templateFieldNames();
        for (const QString& field : fields) {
            auto* item = new QTreeWidgetItem(set, {field});
            item->setData(0, DataSetRole, d->userName());
            item->setData(0, FieldRole, field);
            item->setToolTip(0, QStringLiteral("[%1.\"%2\"]").arg(d->userName(), field));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        if (fields.isEmpty())
            new QTreeWidgetItem(set, {QStringLiteral("（没有字段）")});
    }
    expandAll();
}

QTreeWidgetItem* DataTree::fieldItem(const QString& dataSet, const QString& field) const {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* set = topLevelItem(i);
        for (int j = 0; j < set->childCount(); ++j) {
            QTreeWidgetItem* item = set->child(j);
            if (item->data(0, DataSetRole).toString() == dataSet &&
                item->data(0, FieldRole).toString() == field)
                return item;
        }
    }
    return nullptr;
}

QStringList DataTree::mimeTypes() const {
    return {DesignCanvas::FieldMimeType, QStringLiteral("text/plain")};
}

QMimeData* DataTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
    if (items.isEmpty() || items.front()->data(0, FieldRole).isNull())
        return nullptr;
    const QString dataSet = items.front()->data(0, DataSetRole).toString();
    const QString field = items.front()->data(0, FieldRole).toString();
    auto* mime = new QMimeData;
    mime->setData(DesignCanvas::FieldMimeType, (dataSet + QLatin1Char('\n') + field).toUtf8());
    mime->setText(QStringLiteral("[%1.\"%2\"]").arg(dataSet, field));
    return mime;
}

} // namespace report::designer
