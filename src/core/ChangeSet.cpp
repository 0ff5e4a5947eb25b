#include "core/ChangeSet.h"

#include "core/ChangeSetEntries.h"
#include "core/SavePlan.h"
#include "platform/db/FieldType.h"
#include "platform/db/MemTable.h"

#include <QJsonObject>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Link columns of note rows where 0 means "none".
const QStringList NoteRowLinks = {"goodsmodalid",  "pareaid",        "unitid", "storeid",
                                  "packingtypeid", "deliverytypeid", "c_opid", "goodsid"};

// A field's value as the engine binds it, as its JSON would be read.
QVariant boundValue(db::FieldType type, const QVariant& v) {
    switch (type) {
    case db::FieldType::Integer:
        return BoundNumber(double(v.toLongLong()));
    case db::FieldType::Number:
        return BoundNumber(v.toDouble());
    case db::FieldType::Boolean:
        return BoundNumber(v.toBool() ? 1 : 0);
    case db::FieldType::Text:
        return v.toString();
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return db::storageText(v);
    }
    return QVariant();
}

// The value to write for a field of a changed row; std::nullopt when the field is not written.
class RowWriter {
public:
    RowWriter(const db::MemTable& table, const QString& keyColumn) : m_table(table) {
        const bool noteRows = keyColumn.compare("saledetailid", Qt::CaseInsensitive) == 0;
        for (int f = 0; f < table.fieldCount(); ++f) {
            const db::FieldDef& d = table.field(f);
            m_writes.push_back(f > 0 && !d.name.contains("by_"));
            m_zeroIsNull.push_back(noteRows && d.type == db::FieldType::Integer &&
                                   NoteRowLinks.contains(d.name, Qt::CaseInsensitive));
        }
    }

    bool writes(int field) const { return m_writes[size_t(field)]; }

    std::optional<QVariant> value(const db::RowValues& row, int field) const {
        if (row.isNull(field))
            return std::nullopt;
        const QVariant v = row.value(field);
        if (m_zeroIsNull[size_t(field)] && v.toLongLong() == 0)
            return QVariant();
        return boundValue(m_table.field(field).type, v);
    }

    // A field emptied since the row was loaded.
    std::optional<QVariant> cleared(const db::RowChange& change, int field) const {
        if (!change.current.isNull(field) || change.original.isNull(field))
            return std::nullopt;
        return m_table.field(field).type == db::FieldType::Text ? QVariant(QString()) : QVariant();
    }

    // The comma list of the fields; rows writing the same fields share one.
    const QString& columnList(const std::vector<int>& fields) {
        if (fields != m_listed || m_columnList.isNull()) {
            m_listed = fields;
            QStringList names;
            for (int f : fields)
                names << m_table.field(f).name;
            m_columnList = names.join(QLatin1Char(','));
        }
        return m_columnList;
    }

private:
    const db::MemTable& m_table;
    std::vector<bool> m_writes;
    std::vector<bool> m_zeroIsNull;
    std::vector<int> m_listed;
    QString m_columnList;
};

RequestValue insertEntry(const db::MemTable& table, RowWriter& w, const db::RowChange& c,
                         const QString& key) {
    RowInsert row;
    row.keyColumn = key;
    row.values.reserve(table.fieldCount());
    std::vector<int> fields;
    fields.reserve(size_t(table.fieldCount()));
    for (int f = 0; f < table.fieldCount(); ++f) {
        if (!w.writes(f))
            continue;
        if (std::optional<QVariant> v = w.value(c.current, f)) {
            fields.push_back(f);
            row.values << std::move(*v);
        }
    }
    row.columns = w.columnList(fields);
    return RequestValue(std::move(row));
}

QJsonArray editEntry(const db::MemTable& table, const RowWriter& w, const db::RowChange& c,
                     const QString& key) {
    QJsonObject set;
    for (int f = 0; f < table.fieldCount(); ++f) {
        if (!w.writes(f))
            continue;
        std::optional<QVariant> v = w.value(c.current, f);
        if (!v)
            v = w.cleared(c, f);
        if (v)
            set.insert(table.field(f).name, JsonOfBoundValue(*v));
    }
    return EditEntry(set, key, c.current.value(key).toLongLong());
}

} // namespace

void CollectDeltaFragments(const db::MemTable& table, const QString& keyColumn, SaveRequest& request) {
    DeltaFragments& out = request.fragments();
    out = {};
    RowWriter writer(table, keyColumn);
    // New rows go in the order the table shows them, not the order they were added in: their keys, taken
    // one after another, read them back in that order.
    const QList<db::RowChange> changes = table.changes();
    std::vector<const db::RowChange*> inserted;
    for (const db::RowChange& c : changes) {
        switch (c.status) {
        case db::RowStatus::Inserted:
            inserted.push_back(&c);
            break;
        case db::RowStatus::Modified:
            out.edits << editEntry(table, writer, c, keyColumn);
            break;
        case db::RowStatus::Deleted:
            out.deletes << DeleteEntry(keyColumn, c.current.value(keyColumn).toLongLong());
            break;
        case db::RowStatus::Unchanged:
            break;
        }
    }
    std::stable_sort(inserted.begin(), inserted.end(),
                     [](const db::RowChange* a, const db::RowChange* b) { return a->row < b->row; });
    for (const db::RowChange* c : inserted)
        out.inserts << insertEntry(table, writer, *c, keyColumn);
}

void AppendDetailChangeSet(const db::MemTable& table, SaveRequest& request, int t, const QString& tableName,
                           const QString& keyColumn) {
    CollectDeltaFragments(table, keyColumn, request);
    AddChangeSetEntries(request, t, tableName);
}
