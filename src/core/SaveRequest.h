#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// A row to insert as a change set carries it: the comma list of its columns, their values as the engine
// binds them (texts, whole numbers as qint64, other numbers as double, null as an invalid QVariant) and the
// key column the engine fills. Its "insertdata" entry is [columns, values, key column + "=0", "", key
// column].
struct RowInsert {
    QString columns;
    QVariantList values;
    QString keyColumn;
};

// The JSON of a bound value: a number, a text or null.
QJsonValue JsonOfBoundValue(const QVariant& value);

// The "insertdata" entry of a row: [column list, values, key column + "=0", "", key column].
QJsonArray InsertEntry(const QString& columnList, const QJsonArray& values, const QString& keyColumn);

// A value of a request: JSON, or an insert entry kept as its row (as the change-set builder makes it) until
// its JSON is asked for, so that the engine takes the row without reading it back from JSON.
class RequestValue {
public:
    RequestValue(const QJsonValue& json = QJsonValue()) : m_json(json) {}
    RequestValue(const QJsonArray& json) : m_json(json) {}
    explicit RequestValue(RowInsert row) : m_row(std::make_shared<const RowInsert>(std::move(row))) {}

    QJsonValue json() const;
    // The row of an insert entry kept as a row; nullptr for a JSON value.
    const RowInsert* row() const { return m_row.get(); }

private:
    QJsonValue m_json;
    std::shared_ptr<const RowInsert> m_row;
};

// The change set of one detail table while it is being added to a request: one entry per inserted,
// modified and deleted row, each already in the form of its "insertdata", "editdata" or "deldata" entry.
struct DeltaFragments {
    QList<RequestValue> inserts;
    QList<QJsonArray> edits;
    QList<QJsonArray> deletes;
};

// The save request of the save engine: a JSON object whose pairs keep the order in which they were added.
// Values are JSON values (texts, numbers, nulls, arrays, objects), never SQL text.
//
// Top-level keys, all twelve present: "modalflag", "billflag", "updateflag", "m_tbname", "m_fldname",
// "m_content", "m_pkname", "m_pkid", "m_billcodde", "m_billid", "d_tbcnt", "m_checkfld".
// Optional: "m_proposedcode" "1" when "m_billcodde" holds a number the program proposed, not one given.
// "m_fldname" is a comma list of column names; "m_content" is an array of values matching it (insert) or an
// object of column -> value (update); "m_checkfld" is "" or an array of [column, operator, value] terms, a
// duplicate condition tested before the master row is written.
// Per detail table t: "detailtbname"+t, "insertcnt"+t, "insertdata"+n..., "editcnt"+t, "editdata"+n...,
// "delcnt"+t, "deldata"+n..., the entry numbers n running over all detail tables of the request.
class SaveRequest {
public:
    // Adds the pair at the end, or replaces the value of a key already present in its place.
    void insert(const QString& key, const QJsonValue& value) { insertValue(key, RequestValue(value)); }
    void insertValue(const QString& key, const RequestValue& value);
    bool contains(const QString& key) const { return m_index.contains(key); }
    // QJsonValue::Undefined when the key is missing.
    QJsonValue value(const QString& key) const;
    // The row of an insert entry kept as a row (RequestValue); nullptr for a missing key or a JSON value.
    const RowInsert* rowInsert(const QString& key) const;
    QStringList keys() const;
    int size() const { return int(m_pairs.size()); }
    // The object as compact JSON text, pairs in their order.
    QByteArray toJson() const;

    // Change-set state of the request being built (see AppendDetailChangeSet).
    DeltaFragments& fragments() { return m_fragments; }
    const DeltaFragments& fragments() const { return m_fragments; }
    int insertEntryNumber = 0;
    int editEntryNumber = 0;
    int deleteEntryNumber = 0;

private:
    QList<QPair<QString, RequestValue>> m_pairs;
    QHash<QString, int> m_index;
    DeltaFragments m_fragments;
};

// "modalflag": the class of the saved record.
enum class RecordClass {
    MasterData = 0, // goods and staff: the duplicate test, code column "tablecode"
    Document = 1,   // notes and the settings: code column "billcode", the operation log
};

// "billflag", stored as xt_log.logflag: the kind of the saved record (the duplicate message, the settings
// log texts, the learning step of delivery notes).
enum class RecordKind {
    DeliveryNote = 0,
    SystemSettings = 100,
    Goods = 200,
    Staff = 201,
    Room = 202,
    HouseNumber = 203,
};

// "updateflag": what a save does with the master row.
enum class MasterRowWrite {
    Keep = 0, // detail changes only
    Insert = 1,
    Update = 2,
};

// Adds "modalflag", "billflag" and "updateflag" with their numbers as texts, as the request carries them.
void AddSaveFlags(SaveRequest& request, RecordClass recordClass, RecordKind kind, MasterRowWrite write);

// Adds name/text as a JSON text and returns the request.
SaveRequest& AddTextPair(SaveRequest& request, const QString& name, const QString& text);

// The master row of an insert as "m_fldname" and "m_content" carry it: its columns and their values, in
// order.
struct MasterInsert {
    QStringList columns;
    QJsonArray values;
    void add(const QString& column, const QJsonValue& value) {
        columns << column;
        values << value;
    }
};

// One term of the duplicate condition "m_checkfld": [column, operator, value], the operator one of
// "=", "<>", "<", "<=", ">", ">="; the request carries an array of them, joined by "and".
QJsonArray CheckTerm(const QString& column, const QString& op, const QJsonValue& value);
