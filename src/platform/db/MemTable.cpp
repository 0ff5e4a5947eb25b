/*
 * Keeps a table in memory as typed columns addressed by slot, with m_order giving the slot of each
 * visible row and m_current the position of the cursor. Reads turn a row position into a slot and
 * ask the field's column; texts go through the arena that the columns share. Writes go to the
 * cursor's slot, after a check that the table is being edited and the field is writable, and are
 * then reported to the observers. Opening, closing and taking over a table replace the contents
 * between beginReset and endReset. While views are suspended, these reports are withheld.
 */
#include "platform/db/MemTable.h"

#include "platform/db/DbError.h"
#include "platform/db/Utf8Text.h"

#include <algorithm>
#include <atomic>

namespace db {

// Reads the slot at the time of the call, not a saved copy, so a later write to that slot shows
// here. A default-constructed RowValues has no table and gives null.
QVariant RowValues::value(int field) const {
    return m_table ? m_table->slotValue(m_slot, field) : QVariant();
}

QVariant RowValues::value(const QString& fieldName) const {
    return m_table ? m_table->slotValue(m_slot, m_table->requireField(fieldName)) : QVariant();
}

bool RowValues::isNull(int field) const {
    return !m_table || m_table->slotIsNull(m_slot, field);
}

MemTable::MemTable() = default;

MemTable::~MemTable() {
    // Iterates over a copy because an observer may call removeObserver from tableDestroyed, which
    // would shift the list under the loop. The call bypasses notify, so suspended views hear of it
    // too.
    for (MemTableObserver* o : std::vector<MemTableObserver*>(m_observers))
        o->tableDestroyed();
}

// --- structure ---

namespace {

// The count starts at 1, leaving 0 to a table that has not yet defined or dropped fields. It is
// atomic because tables on different threads draw from it.
quint64 nextFieldsIdentity() {
    static std::atomic<quint64> last{0};
    return ++last;
}

} // namespace

// Appends to m_fields and m_columns, so the storage must be cleared first; a field's index is then
// its position in both.
void MemTable::defineFields(const QList<FieldDef>& fields) {
    m_fieldsIdentity = nextFieldsIdentity();
    for (const FieldDef& f : fields) {
        QString name = f.name;
        // Names must be unique without regard to case. For "id", "ID", "id" the fields become
        // "id", "ID_1" and "id_2": the third finds "id_1" already taken and counts on.
        for (int n = 1; m_fieldIndex.contains(name.toLower()); ++n)
            name = f.name + QLatin1Char('_') + QString::number(n);
        m_fieldIndex.insert(name.toLower(), int(m_fields.size()));
        m_fields.push_back(FieldDef{name, f.type, f.readOnly});
        m_columns.emplace_back(f.type);
    }
}

// Compares with the names as stored, after renaming, and with regard to case. A list with
// duplicate names therefore does not match, nor does one whose read-only flags have since been
// changed; open() then defines the fields anew.
bool MemTable::hasFields(const QList<FieldDef>& fields) const {
    if (fields.size() != qsizetype(m_fields.size()))
        return false;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const FieldDef& f = m_fields[size_t(i)];
        if (f.name != fields[i].name || f.type != fields[i].type || f.readOnly != fields[i].readOnly)
            return false;
    }
    return true;
}

void MemTable::open(const QList<FieldDef>& fields) {
    notify([](MemTableObserver* o) { o->beginReset(); });
    // A table opened again with the fields it has keeps them and only drops its rows.
    if (isActive() && hasFields(fields)) {
        clearRows();
    } else {
        clearStorage();
        defineFields(fields);
    }
    // Must follow the clearing, since both branches pass through clearRows(), which sets the state
    // to Inactive.
    m_state = TableState::Browse;
    notify([](MemTableObserver* o) { o->endReset(); });
}

void MemTable::close() {
    notify([](MemTableObserver* o) { o->beginReset(); });
    clearStorage();
    notify([](MemTableObserver* o) { o->endReset(); });
}

void MemTable::take(MemTable& source) {
    // Taking from itself would end in close() and lose everything.
    if (&source == this)
        return;
    notify([](MemTableObserver* o) { o->beginReset(); });
    m_fields = std::move(source.m_fields);
    m_fieldsIdentity = source.m_fieldsIdentity;
    m_fieldIndex = std::move(source.m_fieldIndex);
    m_columns = std::move(source.m_columns);
    m_arena = std::move(source.m_arena);
    m_slotCount = source.m_slotCount;
    m_order = std::move(source.m_order);
    m_current = source.m_current;
    m_state = source.m_state;
    // The snapshot slot comes along with the state, so an edit in progress in the source can still
    // be cancelled or posted here.
    m_snapshot = source.m_snapshot;
    m_hasSnapshot = source.m_hasSnapshot;
    m_log = std::move(source.m_log);
    m_journal = std::move(source.m_journal);
    m_spareSlots = std::move(source.m_spareSlots);
    // Comes last because it resets the cursor, state and counters copied above. It also gives the
    // source a new fields identity, as the old one now belongs to this table, and resets the
    // source's own views.
    source.close();
    notify([](MemTableObserver* o) { o->endReset(); });
}

void MemTable::clearStorage() {
    m_fields.clear();
    m_fieldsIdentity = nextFieldsIdentity();
    m_fieldIndex.clear();
    m_columns.clear();
    clearRows();
}

// Slot numbers start again at 0, so everything that names a slot has to go together: a leftover
// log entry or spare slot would point into the new rows. The state ends Inactive; a caller that
// keeps the table open sets it afterwards.
void MemTable::clearRows() {
    for (detail::Column& c : m_columns)
        c.clear();
    m_arena.clear();
    m_slotCount = 0;
    m_order.clear();
    m_order.shrink_to_fit();
    m_current = -1;
    m_state = TableState::Inactive;
    m_hasSnapshot = false;
    m_log.clear();
    m_journal.clear();
    m_spareSlots.clear();
}

int MemTable::fieldIndex(const QString& name) const {
    // The names are kept in lower case, as the program mostly writes them: only another case is lowered.
    if (const auto found = m_fieldIndex.constFind(name); found != m_fieldIndex.cend())
        return found.value();
    return m_fieldIndex.value(name.toLower(), -1);
}

int MemTable::requireField(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("字段不存在：%1").arg(name));
    return i;
}

// Takes effect at the next write, even during an edit, because checkWritable reads the flag each
// time. Views are not told.
void MemTable::setFieldReadOnly(int field, bool readOnly) {
    m_fields[size_t(field)].readOnly = readOnly;
}

void MemTable::setFieldsReadOnly(bool readOnly) {
    for (FieldDef& f : m_fields)
        f.readOnly = readOnly;
}

// --- slots ---

quint32 MemTable::newSlot() {
    // A spare slot still holds the values of its former use, so each column is set to null before
    // it is handed out.
    if (!m_spareSlots.empty()) {
        const quint32 slot = m_spareSlots.back();
        m_spareSlots.pop_back();
        for (detail::Column& c : m_columns)
            c.setNull(slot);
        return slot;
    }
    return m_slotCount++;
}

// Takes a slot, not a row position, so it also reaches original values kept for the change log,
// which have no place in m_order.
QVariant MemTable::slotValue(quint32 slot, int field) const {
    return m_columns[size_t(field)].get(slot, m_arena);
}

bool MemTable::slotIsNull(quint32 slot, int field) const {
    return m_columns[size_t(field)].isNull(slot);
}

void MemTable::copySlot(quint32 from, quint32 to) {
    for (detail::Column& c : m_columns)
        c.copySlot(from, to);
}

bool MemTable::sameSlots(quint32 a, quint32 b) const {
    return std::all_of(m_columns.begin(), m_columns.end(),
                       [&](const detail::Column& c) { return c.sameValue(a, b, m_arena); });
}

// --- cursor ---

void MemTable::setCurrent(int row) {
    // Neither checks the range nor posts an edit; callers do that first. The new position is
    // stored before the views are told, so they already read the new current row.
    if (row == m_current)
        return;
    m_current = row;
    notify([row](MemTableObserver* o) { o->cursorMoved(row); });
}

bool MemTable::moveTo(int row) {
    if (row < 0 || row >= rowCount())
        return false;
    // Moving to the current row succeeds without posting its edit. A position out of range fails
    // before that too: with 3 rows, next() from row 2 asks for row 3 and leaves cursor and edit
    // alone.
    if (row == m_current)
        return true;
    if (!checkBrowseMode())
        return false;
    setCurrent(row);
    return true;
}

bool MemTable::locate(const QString& fieldName, const QVariant& value) {
    const int f = requireField(fieldName);
    if (!checkBrowseMode())
        return false;
    QVariant wanted;
    try {
        wanted = convertToField(m_fields[size_t(f)].type, value);
    } catch (const DbError&) {
        // A value that cannot be read as the field's type equals no row, so this counts as not
        // found rather than as an error. An unknown field name still throws.
        return false;
    }
    const bool isText = m_fields[size_t(f)].type == FieldType::Text;
    const QString wantedText = wanted.toString();
    for (int r = 0; r < rowCount(); ++r) {
        const QVariant v = slotValue(m_order[size_t(r)], f);
        // A null wanted value matches only null, and empty text is converted to null, so locating
        // "" finds the first row without a value. The isValid test keeps null rows out of text
        // comparisons.
        const bool match = !wanted.isValid() ? !v.isValid()
                           : isText
                               ? v.isValid() && v.toString().compare(wantedText, Qt::CaseInsensitive) == 0
                               : v == wanted;
        if (match) {
            setCurrent(r);
            return true;
        }
    }
    return false;
}

// --- values ---

QVariant MemTable::value(int field) const {
    return m_current < 0 ? QVariant() : slotValue(currentSlot(), field);
}
QVariant MemTable::value(const QString& fieldName) const {
    return value(requireField(fieldName));
}
bool MemTable::isNull(const QString& fieldName) const {
    // Resolved before the cursor is looked at, so an unknown name throws even when there is no
    // current row.
    const int f = requireField(fieldName);
    return m_current < 0 || slotIsNull(currentSlot(), f);
}
QString MemTable::text(const QString& fieldName) const {
    return storageText(value(fieldName));
}
// This and the typed readers below rely on QVariant's conversions: null, or no current row, gives
// 0, false or an invalid date. Use isNull to tell a null from a real 0.
qint64 MemTable::integer(const QString& fieldName) const {
    return value(fieldName).toLongLong();
}
double MemTable::number(const QString& fieldName) const {
    return value(fieldName).toDouble();
}
bool MemTable::boolean(const QString& fieldName) const {
    return value(fieldName).toBool();
}
QDate MemTable::date(const QString& fieldName) const {
    return value(fieldName).toDate();
}
QDateTime MemTable::dateTime(const QString& fieldName) const {
    return value(fieldName).toDateTime();
}

QVariant MemTable::value(int row, int field) const {
    return slotValue(m_order[size_t(row)], field);
}
bool MemTable::isNull(int row, int field) const {
    return slotIsNull(m_order[size_t(row)], field);
}
RowValues MemTable::rowValues(int row) const {
    return RowValues(this, m_order[size_t(row)]);
}

void MemTable::setValue(const QString& fieldName, const QVariant& value) {
    setValue(requireField(fieldName), value);
}

// Has to run before currentSlot(), which indexes m_order with m_current unchecked, and before the
// column is touched, so that a refused write changes nothing.
void MemTable::checkWritable(int field) const {
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        throw DbError(QStringLiteral("内存表不在编辑状态"));
    const FieldDef& def = m_fields[size_t(field)];
    if (def.readOnly)
        throw DbError(QStringLiteral("字段不能修改：%1").arg(def.name));
}

void MemTable::changed(int field) {
    const int row = m_current;
    notify([row, field](MemTableObserver* o) { o->rowChanged(row, field); });
}

void MemTable::setValue(int field, const QVariant& value) {
    // A value already of the field's own type needs no conversion: texts, numbers and whole numbers are
    // stored straight away, as the conversion would store them.
    const FieldType type = m_fields[size_t(field)].type;
    const int id = value.typeId();
    if (type == FieldType::Text && id == QMetaType::QString) {
        // The cast is valid only because typeId was compared exactly; the same holds for the
        // double below. An int given to a number field takes the conversion path instead.
        setText(field, *static_cast<const QString*>(value.constData()));
        return;
    }
    if (type == FieldType::Number && id == QMetaType::Double) {
        setNumber(field, *static_cast<const double*>(value.constData()));
        return;
    }
    if (type == FieldType::Integer && (id == QMetaType::LongLong || id == QMetaType::Int)) {
        checkWritable(field);
        m_columns[size_t(field)].setInteger(currentSlot(), value.toLongLong());
        changed(field);
        return;
    }
    checkWritable(field);
    // If the conversion throws, the column has not been written and no view is told.
    m_columns[size_t(field)].set(currentSlot(), convertToField(type, value), m_arena);
    changed(field);
}

double MemTable::number(int field) const {
    if (m_current < 0 || m_fields[size_t(field)].type != FieldType::Number)
        return value(field).toDouble();
    const detail::Column& c = m_columns[size_t(field)];
    return c.isNull(currentSlot()) ? 0.0 : c.number(currentSlot());
}

void MemTable::setNumber(int field, double value) {
    if (m_fields[size_t(field)].type != FieldType::Number) {
        // Does not loop back: setValue calls setNumber only for number fields. setText relies on
        // the same rule for text fields.
        setValue(field, value);
        return;
    }
    checkWritable(field);
    m_columns[size_t(field)].setNumber(currentSlot(), value);
    changed(field);
}

void MemTable::setText(int field, QStringView text) {
    if (m_fields[size_t(field)].type != FieldType::Text) {
        setValue(field, text.toString());
        return;
    }
    checkWritable(field);
    char ascii[64];
    // Text of up to 64 ASCII characters is the same in UTF-8, so it is narrowed on the stack
    // without allocating a QByteArray. The size test also keeps the loop inside the buffer; "é"
    // (0xE9) stops it and goes through utf8FromText.
    bool plain = text.size() <= qsizetype(sizeof ascii);
    for (qsizetype i = 0; plain && i < text.size(); ++i) {
        plain = text[i].unicode() < 0x80;
        ascii[i] = char(text[i].unicode());
    }
    quint32 handle = 0;
    if (plain) {
        handle = m_arena.add(std::string_view(ascii, size_t(text.size())));
    } else {
        const QByteArray utf8 = utf8FromText(text);
        handle = m_arena.add(std::string_view(utf8.constData(), size_t(utf8.size())));
    }
    m_columns[size_t(field)].setTextHandle(currentSlot(), handle);
    changed(field);
}

// --- views ---

void MemTable::suspendViews() {
    // Calls nest: two suspends and two resumes give one suspended() and one resumed(). The
    // observers are called directly because notify is silent once the count is above 0.
    if (m_suspendCount++ == 0)
        for (MemTableObserver* o : m_observers)
            o->suspended();
}

void MemTable::resumeViews() {
    // A surplus resume is ignored; a count of -1 would silence notify and make the next suspend go
    // unannounced.
    if (m_suspendCount == 0)
        return;
    if (--m_suspendCount == 0)
        for (MemTableObserver* o : m_observers)
            o->resumed();
}

// Adding an observer twice has no effect, so each is told once. Observers must not be added or
// removed from within a notification, which iterates over this same vector.
void MemTable::addObserver(MemTableObserver* observer) {
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void MemTable::removeObserver(MemTableObserver* observer) {
    std::erase(m_observers, observer);
}

} // namespace db
