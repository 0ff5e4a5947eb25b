#include "core/ChangeSet.h"

#include "core/ChangeSetEntries.h"
#include "platform/db/FieldType.h"
#include "platform/db/MemTable.h"

#include <QJsonObject>
#include <vector>

namespace {

// Link columns of note rows where 0 means "none".
const QStringList NoteRowLinks = {"goodsmodalid",  "pareaid",        "unitid", "storeid",
                                  "packingtypeid", "deliverytypeid", "c_opid", "goodsid"};

QJsonValue jsonValue(db::FieldType type, const QVariant& v) {
    switch (type) {
    case db::FieldType::Integer:
        return double(v.toLongLong());
    case db::FieldType::Number:
        return v.toDouble();
    case db::FieldType::Boolean:
        return v.toBool() ? 1 : 0;
    case db::FieldType::Text:
        return v.toString();
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return db::storageText(v);
    }
    return QJsonValue::Null;
}

// The value to write for a field of a changed row; Undefined when the field is not written.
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

    QJsonValue value(const db::RowValues& row, int field) const {
        if (row.isNull(field))
            return QJsonValue::Undefined;
        const QVariant v = row.value(field);
        if (m_zeroIsNull[size_t(field)] && v.toLongLong() == 0)
            return QJsonValue::Null;
        return jsonValue(m_table.field(field).type, v);
    }

    // A field emptied since the row was loaded.
    QJsonValue cleared(const db::RowChange& change, int field) const {
        if (!change.current.isNull(field) || change.original.isNull(field))
            return QJsonValue::Undefined;
        return m_table.field(field).type == db::FieldType::Text ? QJsonValue(QString()) : QJsonValue::Null;
    }

private:
    const db::MemTable& m_table;
    std::vector<bool> m_writes;
    std::vector<bool> m_zeroIsNull;
};

QJsonArray insertEntry(const db::MemTable& table, const RowWriter& w, const db::RowChange& c,
                       const QString& key) {
    QString columns;
    QJsonArray values;
    for (int f = 0; f < table.fieldCount(); ++f) {
        const QJsonValue v = w.writes(f) ? w.value(c.current, f) : QJsonValue::Undefined;
        if (!v.isUndefined()) {
            if (!columns.isEmpty())
                columns += QLatin1Char(',');
            columns += table.field(f).name;
            values << v;
        }
    }
    return InsertEntry(columns, values, key);
}

QJsonArray editEntry(const db::MemTable& table, const RowWriter& w, const db::RowChange& c,
                     const QString& key) {
    QJsonObject set;
    for (int f = 0; f < table.fieldCount(); ++f) {
        if (!w.writes(f))
            continue;
        QJsonValue v = w.value(c.current, f);
        if (v.isUndefined())
            v = w.cleared(c, f);
        if (!v.isUndefined())
            set.insert(table.field(f).name, v);
    }
    return EditEntry(set, key, c.current.value(key).toLongLong());
}

} // namespace

void CollectDeltaFragments(const db::MemTable& table, const QString& keyColumn, SaveRequest& request) {
    DeltaFragments& out = request.fragments();
    out = {};
    const RowWriter writer(table, keyColumn);
    for (const db::RowChange& c : table.changes()) {
        switch (c.status) {
        case db::RowStatus::Inserted:
            out.inserts << insertEntry(table, writer, c, keyColumn);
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
}

void AppendDetailChangeSet(const db::MemTable& table, SaveRequest& request, int t, const QString& tableName,
                           const QString& keyColumn) {
    CollectDeltaFragments(table, keyColumn, request);
    AddChangeSetEntries(request, t, tableName);
}
