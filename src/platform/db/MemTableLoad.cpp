#include "platform/db/DateText.h"
#include "platform/db/MemTable.h"
#include "platform/db/Statement.h"

#include <cmath>
#include <sqlite3.h>
#include <string_view>

namespace db {

namespace {

// A column whose type is learned from its values: integer, widened to number, widened to text.
struct Learned {
    bool learning = false;
    bool known = false;
};

std::string_view columnBytes(sqlite3_stmt* st, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? std::string_view(p, size_t(sqlite3_column_bytes(st, i))) : std::string_view();
}

FieldType typeOfStorage(int storage) {
    return storage == SQLITE_INTEGER ? FieldType::Integer
           : storage == SQLITE_FLOAT ? FieldType::Number
                                     : FieldType::Text;
}

// The wider of a learned type and the type of a new value.
FieldType widened(FieldType have, FieldType value) {
    if (have == value || have == FieldType::Text)
        return have;
    if (value == FieldType::Text)
        return FieldType::Text;
    return FieldType::Number;
}

void storeText(detail::Column& c, quint32 slot, sqlite3_stmt* st, int i, detail::TextArena& arena) {
    c.setTextHandle(slot, arena.add(columnBytes(st, i)));
}

void storeNumeric(detail::Column& c, quint32 slot, sqlite3_stmt* st, int i, int storage) {
    double d = 0;
    if (storage == SQLITE_TEXT) {
        bool ok = false;
        const std::string_view b = columnBytes(st, i);
        d = QByteArray::fromRawData(b.data(), qsizetype(b.size())).trimmed().toDouble(&ok);
        if (!ok)
            return;
    } else {
        d = sqlite3_column_double(st, i);
    }
    switch (c.type()) {
    case FieldType::Number:
        c.setNumber(slot, d);
        break;
    case FieldType::Boolean:
        c.setInteger(slot, d != 0 ? 1 : 0);
        break;
    default:
        c.setInteger(slot, storage == SQLITE_INTEGER ? sqlite3_column_int64(st, i) : qint64(std::llround(d)));
        break;
    }
}

void storeDate(detail::Column& c, quint32 slot, sqlite3_stmt* st, int i, int storage) {
    QDate d;
    QTime t;
    if (storage != SQLITE_TEXT || !parseDateText(columnBytes(st, i), &d, &t))
        return;
    if (c.type() == FieldType::Date)
        c.setDate(slot, d);
    else
        c.setDateTime(slot, d, t);
}

void storeBoolean(detail::Column& c, quint32 slot, sqlite3_stmt* st, int i, int storage) {
    if (storage == SQLITE_TEXT) {
        const std::string_view b = columnBytes(st, i);
        if (QByteArray::fromRawData(b.data(), qsizetype(b.size())).trimmed().toLower() == "true") {
            c.setInteger(slot, 1);
            return;
        }
    }
    storeNumeric(c, slot, st, i, storage);
}

void store(detail::Column& c, quint32 slot, sqlite3_stmt* st, int i, int storage, detail::TextArena& arena) {
    switch (c.type()) {
    case FieldType::Text:
        storeText(c, slot, st, i, arena);
        break;
    case FieldType::Date:
    case FieldType::DateTime:
        storeDate(c, slot, st, i, storage);
        break;
    case FieldType::Boolean:
        storeBoolean(c, slot, st, i, storage);
        break;
    default:
        storeNumeric(c, slot, st, i, storage);
        break;
    }
}

} // namespace

void MemTable::load(Statement& statement) {
    notify([](MemTableObserver* o) { o->beginReset(); });
    try {
        clearStorage();
        loadRows(statement);
        m_state = TableState::Browse;
        m_current = m_order.empty() ? -1 : 0;
    } catch (...) {
        clearStorage();
        notify([](MemTableObserver* o) { o->endReset(); });
        throw;
    }
    notify([](MemTableObserver* o) { o->endReset(); });
}

void MemTable::loadRows(Statement& statement) {
    const int n = statement.columnCount();
    QList<FieldDef> fields;
    std::vector<Learned> learned(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        FieldDef f{statement.columnName(i), FieldType::Text, false};
        learned[size_t(i)].learning = !fieldTypeOfDeclaration(statement.columnDeclType(i), &f.type);
        fields.push_back(f);
    }
    defineFields(fields);
    sqlite3_stmt* st = statement.handle();
    while (statement.step()) {
        const quint32 slot = m_slotCount++;
        for (int i = 0; i < n; ++i) {
            const int storage = sqlite3_column_type(st, i);
            if (storage == SQLITE_NULL)
                continue;
            detail::Column& c = m_columns[size_t(i)];
            Learned& l = learned[size_t(i)];
            if (l.learning) {
                const FieldType t =
                    l.known ? widened(c.type(), typeOfStorage(storage)) : typeOfStorage(storage);
                if (!l.known)
                    c = detail::Column(t); // every earlier value was null
                else if (t != c.type())
                    c.retype(t, slot, m_arena);
                m_fields[size_t(i)].type = t;
                l.known = true;
            }
            store(c, slot, st, i, storage, m_arena);
        }
        m_order.push_back(slot);
    }
}

} // namespace db
