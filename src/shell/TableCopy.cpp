#include "shell/TableCopy.h"

#include "platform/db/MemTable.h"

void CopyMemTable(const db::MemTable& source, db::MemTable& target) {
    target.close();
    if (!source.isActive())
        return;
    QList<db::FieldDef> fields;
    for (int f = 0; f < source.fieldCount(); ++f)
        fields.append(source.field(f));
    target.open(fields);
    target.suspendViews();
    for (int r = 0; r < source.rowCount(); ++r) {
        target.append();
        for (int f = 0; f < source.fieldCount(); ++f)
            target.setValue(f, source.value(r, f));
        target.post();
    }
    target.mergeChangeLog();
    target.first();
    target.resumeViews();
}
