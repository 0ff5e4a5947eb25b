/*
 * Keeps the values of one field in one of two stores: Number goes to m_numbers, every other type
 * to m_ints as a whole number. The field type alone picks the store, so code that reaches into the
 * stores must branch on it in the same way. Nulls are marked in the store itself, and set and get
 * translate between QVariant and the stored form.
 */
#include "platform/db/Column.h"

#include <vector>

namespace db::detail {

namespace {
// Dates count days from 2000-01-01, so the dates of a century fit two bytes.
constexpr qint64 DayZero = 2451545;
constexpr qint64 MsecsPerDay = 86400000;
} // namespace

bool Column::isNull(quint32 slot) const {
    return m_type == FieldType::Number ? m_numbers.isNull(slot) : m_ints.isNull(slot);
}

void Column::setNull(quint32 slot) {
    if (m_type == FieldType::Number)
        m_numbers.setNull(slot);
    else
        m_ints.setNull(slot);
}

void Column::setDate(quint32 slot, const QDate& d) {
    m_ints.set(slot, d.toJulianDay() - DayZero);
}

void Column::setDateTime(quint32 slot, const QDate& d, const QTime& t) {
    // Moments before 2000 come out negative: 1999-12-31 23:00 is -1 * 86400000 + 82800000 =
    // -3600000.
    m_ints.set(slot, (d.toJulianDay() - DayZero) * MsecsPerDay + t.msecsSinceStartOfDay());
}

QDate Column::date(quint32 slot) const {
    return QDate::fromJulianDay(m_ints.get(slot) + DayZero);
}

QDateTime Column::dateTime(quint32 slot) const {
    const qint64 ms = m_ints.get(slot);
    // Rounds down, where plain division would round toward zero and leave a negative time of day.
    // For -3600000 the day is -1, and the remainder 82800000 gives 23:00 again.
    const qint64 day = ms >= 0 ? ms / MsecsPerDay : -((-ms + MsecsPerDay - 1) / MsecsPerDay);
    return QDateTime(QDate::fromJulianDay(day + DayZero),
                     QTime::fromMSecsSinceStartOfDay(int(ms - day * MsecsPerDay)));
}

void Column::set(quint32 slot, const QVariant& value, TextArena& arena) {
    if (!value.isValid() || value.isNull()) {
        setNull(slot);
        return;
    }
    switch (m_type) {
    case FieldType::Integer:
        setInteger(slot, value.toLongLong());
        break;
    case FieldType::Boolean:
        setInteger(slot, value.toBool() ? 1 : 0);
        break;
    case FieldType::Number:
        setNumber(slot, value.toDouble());
        break;
    case FieldType::Text:
        setTextHandle(slot, arena.add(value.toString()));
        break;
    case FieldType::Date:
        setDate(slot, value.toDate());
        break;
    case FieldType::DateTime: {
        const QDateTime dt = value.toDateTime();
        setDateTime(slot, dt.date(), dt.time());
        break;
    }
    }
}

QVariant Column::get(quint32 slot, const TextArena& arena) const {
    // The stores give 0 for a null, which would otherwise read as a real value, such as 2000-01-01
    // for a date.
    if (isNull(slot))
        return {};
    switch (m_type) {
    case FieldType::Integer:
        return qlonglong(integer(slot));
    case FieldType::Boolean:
        return integer(slot) != 0;
    case FieldType::Number:
        return number(slot);
    case FieldType::Text:
        return arena.text(textHandle(slot));
    case FieldType::Date:
        return date(slot);
    case FieldType::DateTime:
        return dateTime(slot);
    }
    return {};
}

// For a text only the handle is copied, so both slots refer to the same arena entry.
void Column::copySlot(quint32 from, quint32 to) {
    if (isNull(from))
        setNull(to);
    else if (m_type == FieldType::Number)
        m_numbers.set(to, m_numbers.get(from));
    else
        m_ints.set(to, m_ints.get(from));
}

bool Column::sameValue(quint32 a, quint32 b, const TextArena& arena) const {
    const bool nullA = isNull(a);
    // Two nulls are equal; a null never equals a value.
    if (nullA || isNull(b))
        return nullA == isNull(b);
    if (m_type == FieldType::Number)
        return m_numbers.get(a) == m_numbers.get(b);
    if (m_type != FieldType::Text)
        return m_ints.get(a) == m_ints.get(b);
    // Texts are compared by content, not by handle. Each call has its own buffer, so the second
    // cannot overwrite the first result.
    char bufA[4], bufB[4];
    return arena.bytes(textHandle(a), bufA) == arena.bytes(textHandle(b), bufB);
}

void Column::retype(FieldType type, quint32 slotCount, TextArena& arena) {
    // All values are read out first, because get depends on the old type and clear empties both
    // stores. Slots from slotCount on are not carried over.
    std::vector<QVariant> values(slotCount);
    for (quint32 s = 0; s < slotCount; ++s)
        values[s] = get(s, arena);
    clear();
    m_type = type;
    for (quint32 s = 0; s < slotCount; ++s) {
        if (values[s].isValid())
            set(s, convertToField(type, values[s]), arena);
    }
}

void Column::clear() {
    m_ints.clear();
    m_numbers.clear();
}

} // namespace db::detail
