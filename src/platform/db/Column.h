#pragma once

#include "platform/db/ChunkedStore.h"
#include "platform/db/FieldType.h"
#include "platform/db/TextArena.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace db::detail {

// The values of one field, by slot, in the field's own type: numbers and whole numbers as such, dates as
// days, date-times as milliseconds, texts as handles into the table's arena.
class Column {
public:
    explicit Column(FieldType type) : m_type(type) {}

    FieldType type() const { return m_type; }
    bool isNull(quint32 slot) const;
    void setNull(quint32 slot);

    // A value already converted to the field type (convertToField); an invalid QVariant sets null.
    void set(quint32 slot, const QVariant& value, TextArena& arena);
    QVariant get(quint32 slot, const TextArena& arena) const;

    void setInteger(quint32 slot, qint64 v) { m_ints.set(slot, v); }
    void setNumber(quint32 slot, double v) { m_numbers.set(slot, v); }
    void setTextHandle(quint32 slot, quint32 handle) { m_ints.set(slot, qint32(handle)); }
    void setDate(quint32 slot, const QDate& d);
    void setDateTime(quint32 slot, const QDate& d, const QTime& t);

    qint64 integer(quint32 slot) const { return m_ints.get(slot); }
    double number(quint32 slot) const { return m_numbers.get(slot); }
    quint32 textHandle(quint32 slot) const { return quint32(qint32(m_ints.get(slot))); }
    QDate date(quint32 slot) const;
    QDateTime dateTime(quint32 slot) const;

    void copySlot(quint32 from, quint32 to);
    bool sameValue(quint32 a, quint32 b, const TextArena& arena) const;

    // Changes the field type, converting every stored value of the given slots (used while the type of an
    // expression column is still being learned from its values).
    void retype(FieldType type, quint32 slotCount, TextArena& arena);

    void clear();

private:
    FieldType m_type;
    IntegerStore m_ints;
    NumberStore m_numbers;
};

} // namespace db::detail
