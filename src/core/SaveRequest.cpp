/*
 * Keeps a save request as key and value pairs in insertion order, with an index from key to
 * position for lookup. A value is either plain JSON or a kept row, which is turned into its JSON
 * entry only when asked for, so ReadSaveRequest can take the row directly through rowInsert. The
 * free functions build the pieces that SavePlan.cpp reads back.
 */
#include "core/SaveRequest.h"

#include <QJsonDocument>

QJsonValue JsonOfBoundValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QJsonValue::Null;
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
        return value.toDouble();
    // Reached by the integers BoundValue makes, including the 1 or 0 of a boolean; JSON numbers
    // are doubles.
    default:
        return double(value.toLongLong());
    }
}

QJsonArray InsertEntry(const QString& columnList, const QJsonArray& values, const QString& keyColumn) {
    // The layout readInsert expects: columns at 0, values at 1, key column at 4. Elements 2 and 3
    // are not read there but hold the positions.
    return {columnList, values, keyColumn + QStringLiteral("=0"), QString(), keyColumn};
}

QJsonValue RequestValue::json() const {
    if (!m_row)
        return m_json;
    QJsonArray values;
    for (const QVariant& v : m_row->values)
        values.append(JsonOfBoundValue(v));
    return InsertEntry(m_row->columns, values, m_row->keyColumn);
}

void SaveRequest::insertValue(const QString& key, const RequestValue& value) {
    const auto it = m_index.constFind(key);
    if (it != m_index.constEnd()) {
        // A repeated key keeps its first position and takes the new value, so the stored indexes
        // stay valid.
        m_pairs[*it].second = value;
        return;
    }
    m_index.insert(key, int(m_pairs.size()));
    m_pairs.append({key, value});
}

QJsonValue SaveRequest::value(const QString& key) const {
    const auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? QJsonValue(QJsonValue::Undefined) : m_pairs.at(*it).second.json();
}

const RowInsert* SaveRequest::rowInsert(const QString& key) const {
    const auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? nullptr : m_pairs.at(*it).second.row();
}

QStringList SaveRequest::keys() const {
    QStringList out;
    out.reserve(m_pairs.size());
    for (const auto& pair : m_pairs)
        out << pair.first;
    return out;
}

namespace {
// A single JSON value as text: written inside an array, whose brackets are then cut.
QByteArray jsonText(const QJsonValue& value) {
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}
} // namespace

QByteArray SaveRequest::toJson() const {
    // Assembled by hand to keep the insertion order, which a QJsonObject would replace with sorted
    // keys.
    QByteArray out = "{";
    for (const auto& [key, value] : m_pairs) {
        if (out.size() > 1)
            out += ',';
        out += jsonText(key) + ':' + jsonText(value.json());
    }
    return out + '}';
}

SaveRequest& AddTextPair(SaveRequest& request, const QString& name, const QString& text) {
    request.insert(name, text);
    return request;
}

// Writes the flags as text because integerText refuses JSON numbers.
void AddSaveFlags(SaveRequest& request, RecordClass recordClass, RecordKind kind, MasterRowWrite write) {
    AddTextPair(request, QStringLiteral("modalflag"), QString::number(int(recordClass)));
    AddTextPair(request, QStringLiteral("billflag"), QString::number(int(kind)));
    AddTextPair(request, QStringLiteral("updateflag"), QString::number(int(write)));
}

// One term of m_checkfld; the operator is checked only when readCondition reads it.
QJsonArray CheckTerm(const QString& column, const QString& op, const QJsonValue& value) {
    return {column, op, value};
}
