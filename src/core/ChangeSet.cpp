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

// Where the rows store their places: the order field and, by row, the place to write (0: none).
struct Places {
    int field = -1;
    std::vector<int> toWrite;

    Places(const db::MemTable& table, const QString& orderColumn, bool rowsChanged) {
        field = orderColumn.isEmpty() || !rowsChanged ? -1 : table.fieldIndex(orderColumn);
        if (field < 0)
            return;
        toWrite.resize(size_t(table.rowCount()));
        for (int r = 0; r < table.rowCount(); ++r) {
            const QVariant stored = table.value(r, field);
            const bool held = table.rowStatus(r) != db::RowStatus::Inserted && !stored.isNull() &&
                              stored.toLongLong() == r + 1;
            toWrite[size_t(r)] = held ? 0 : r + 1;
        }
    }
    int at(int row) const { return field < 0 || row < 0 ? 0 : toWrite[size_t(row)]; }
};

RequestValue insertEntry(const db::MemTable& table, RowWriter& w, const db::RowChange& c, const QString& key,
                         const Places& places) {
    RowInsert row;
    row.keyColumn = key;
    row.values.reserve(table.fieldCount());
    std::vector<int> fields;
    fields.reserve(size_t(table.fieldCount()));
    const int place = places.at(c.row);
    for (int f = 0; f < table.fieldCount(); ++f) {
        if (!w.writes(f))
            continue;
        std::optional<QVariant> v = f == places.field && place > 0
                                        ? std::optional<QVariant>(BoundNumber(place))
                                        : w.value(c.current, f);
        if (v) {
            fields.push_back(f);
            row.values << std::move(*v);
        }
    }
    row.columns = w.columnList(fields);
    return RequestValue(std::move(row));
}

QJsonArray editEntry(const db::MemTable& table, const RowWriter& w, const db::RowChange& c,
                     const QString& key, const Places& places) {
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
    if (const int place = places.at(c.row); place > 0)
        set.insert(table.field(places.field).name, place);
    return EditEntry(set, key, c.current.value(key).toLongLong());
}

} // namespace

void CollectDeltaFragments(const db::MemTable& table, const QString& keyColumn, SaveRequest& request,
                           const QString& orderColumn) {
    DeltaFragments& out = request.fragments();
    out = {};
    RowWriter writer(table, keyColumn);
    // New rows go in the order the table shows them, not the order they were added in: their keys, taken
    // one after another, read them back in that order.
    const QList<db::RowChange> changes = table.changes();
    const Places places(table, orderColumn, !changes.isEmpty());
    std::vector<const db::RowChange*> inserted;
    for (const db::RowChange& c : changes) {
        switch (c.status) {
        case db::RowStatus::Inserted:
            inserted.push_back(&c);
            break;
        case db::RowStatus::Modified:
            out.edits << editEntry(table, writer, c, keyColumn, places);
            break;
        case db::RowStatus::Deleted:
            out.deletes << DeleteEntry(keyColumn, c.current.value(keyColumn).toLongLong());
            break;
        case db::RowStatus::Unchanged:
            break;
        }
    }
    if (places.field >= 0) {
        const int key = table.fieldIndex(keyColumn);
        for (int r = 0; r < table.rowCount(); ++r)
            if (table.rowStatus(r) == db::RowStatus::Unchanged && places.at(r) > 0)
                out.edits << EditEntry(QJsonObject{{table.field(places.field).name, places.at(r)}}, keyColumn,
                                       table.value(r, key).toLongLong());
    }
    std::stable_sort(inserted.begin(), inserted.end(),
                     [](const db::RowChange* a, const db::RowChange* b) { return a->row < b->row; });
    for (const db::RowChange* c : inserted)
        out.inserts << insertEntry(table, writer, *c, keyColumn, places);
}

void AppendDetailChangeSet(const db::MemTable& table, SaveRequest& request, int t, const QString& tableName,
                           const QString& keyColumn, const QString& orderColumn) {
    CollectDeltaFragments(table, keyColumn, request, orderColumn);
    AddChangeSetEntries(request, t, tableName);
}
