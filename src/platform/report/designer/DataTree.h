#pragma once

#include "platform/report/DataSet.h"

#include <QTreeWidget>

namespace report::designer {

// The data sets with the names under which templates read their fields. A field dragged onto a band becomes
// a text object showing it.
class DataTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit DataTree(const QList<const DataSet*>& dataSets, QWidget* parent = nullptr);

    // The item of a field, or null.
    QTreeWidgetItem* fieldItem(const QString& dataSet, const QString& field) const;

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
};

} // namespace report::designer
