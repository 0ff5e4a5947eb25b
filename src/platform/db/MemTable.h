#pragma once

#include "platform/db/Column.h"
#include "platform/db/FieldType.h"
#include "platform/db/TextArena.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace db {

class MemTable;
class Statement;

enum class TableState { Inactive, Browse, Edit, Insert };

// Where a row stands against the values it was loaded with (or had at the last mergeChangeLog).
enum class RowStatus : quint8 { Unchanged, Inserted, Modified, Deleted };

// Told of every change of an unsuspended table, on the thread that makes it. While the table's views are
// suspended only suspended() and, at the end, resumed() arrive.
class MemTableObserver {
public:
    virtual ~MemTableObserver() = default;
    virtual void beginReset() = 0;
    virtual void endReset() = 0;
    virtual void beginInsertRow(int row) = 0;
    virtual void endInsertRow() = 0;
    virtual void beginRemoveRow(int row) = 0;
    virtual void endRemoveRow() = 0;
    // field -1: any field of the row
    virtual void rowChanged(int row, int field) = 0;
    virtual void cursorMoved(int row) = 0;
    virtual void suspended() = 0;
    virtual void resumed() = 0;
    virtual void tableDestroyed() = 0;
};

// The values of one row version (current or original) of a memory table.
class RowValues {
public:
    RowValues() = default;
    bool isValid() const { return m_table != nullptr; }
    QVariant value(int field) const;
    QVariant value(const QString& fieldName) const;
    bool isNull(int field) const;

private:
    friend class MemTable;
    RowValues(const MemTable* table, quint32 slot) : m_table(table), m_slot(slot) {}
    const MemTable* m_table = nullptr;
    quint32 m_slot = 0;
};

// One entry of the change log. Inserted rows have no original values; deleted rows have no current row
// (row -1) and show, as current values, the values they had when they were deleted. Valid until the table
// next changes.
struct RowChange {
    RowStatus status = RowStatus::Unchanged;
    int row = -1;
    RowValues current;
    RowValues original;
};

// An in-memory table: typed fields, rows, a cursor with browse/edit/insert states, a BeforePost hook and a
// change log (inserted, modified and deleted rows with their original values) that only mergeChangeLog()
// clears. Values live in typed column stores; rows are positions in an order vector, no object per row.
//
// Rows are reached by position (0..rowCount()-1) or through the cursor (currentRow()). Field names are found
// without regard to case. A table with attached, unsuspended views belongs to the views' thread; while its
// views are suspended any one thread may change it.
class MemTable {
public:
    using BeforePost = std::function<bool(MemTable&)>;

    MemTable();
    ~MemTable();
    MemTable(const MemTable&) = delete;
    MemTable& operator=(const MemTable&) = delete;

    // --- structure ---
    // Opens the table empty with these fields, in browse state.
    void open(const QList<FieldDef>& fields);
    // Drops fields, rows and the change log.
    void close();
    bool isActive() const { return m_state != TableState::Inactive; }
    // Replaces structure and rows by the rows of a statement (stepped to its end), without BeforePost and
    // without change-log entries; the views get one reset. Field types come from the declared column types;
    // a column without one takes the type of its values (integer, number or text). On an exception the
    // table is left closed.
    void load(Statement& statement);
    // Takes over the source's fields, rows, cursor, state and change log, without copying a value, and
    // leaves the source closed; the views get one reset. BeforePost and the views stay with each table.
    void take(MemTable& source);

    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef& field(int i) const { return m_fields[size_t(i)]; }
    // Tells the fields of one opening from those of any other, of any table: it changes whenever the fields
    // are dropped or defined, and no two openings share one.
    quint64 fieldsIdentity() const { return m_fieldsIdentity; }
    // -1 when there is no such field.
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    void setFieldReadOnly(int field, bool readOnly);
    void setFieldsReadOnly(bool readOnly);

    // --- rows and cursor ---
    int rowCount() const { return int(m_order.size()); }
    bool isEmpty() const { return m_order.empty(); }
    int currentRow() const { return m_current; }
    TableState state() const { return m_state; }
    // Moving posts a pending edit first; false when that post was refused or the row does not exist.
    bool moveTo(int row);
    bool first() { return moveTo(0); }
    bool last() { return moveTo(rowCount() - 1); }
    bool next() { return moveTo(m_current + 1); }
    bool prior() { return moveTo(m_current - 1); }
    // Finds the first row whose field equals the value, texts compared without regard to case, and makes it
    // current. A pending edit is posted first.
    bool locate(const QString& fieldName, const QVariant& value);

    // --- values of the current row (including an edit in progress) ---
    QVariant value(int field) const;
    QVariant value(const QString& fieldName) const;
    bool isNull(const QString& fieldName) const;
    QString text(const QString& fieldName) const;
    qint64 integer(const QString& fieldName) const;
    double number(const QString& fieldName) const;
    bool boolean(const QString& fieldName) const;
    QDate date(const QString& fieldName) const;
    QDateTime dateTime(const QString& fieldName) const;
    // Needs the edit or insert state; the value is converted to the field's type (convertToField).
    // Throws DbError.
    void setValue(int field, const QVariant& value);
    void setValue(const QString& fieldName, const QVariant& value);
    // The current row's value as a number, 0 for null; a number field reads it without a QVariant.
    double number(int field) const;
    // setValue of a number or a text; a field of that type takes it without a QVariant.
    void setNumber(int field, double value);
    void setText(int field, QStringView text);

    // --- values of any row ---
    QVariant value(int row, int field) const;
    bool isNull(int row, int field) const;
    RowValues rowValues(int row) const;

    // --- editing ---
    // append/insert post a pending edit first, then add an empty row at the end / before the current row
    // and make it current, in insert state.
    bool append();
    bool insert();
    // Starts editing the current row; on an empty table it inserts instead.
    bool edit();
    // Runs BeforePost (false from it refuses the post and keeps the state), then keeps the row's values and
    // logs the row as inserted or, when a value differs from the one before the edit, modified.
    bool post();
    // Drops the row being inserted or restores the values from before the edit.
    void cancel();
    // Deletes the current row (cancelling an edit of it first); an inserted row leaves no trace in the log.
    void remove();
    void setBeforePost(BeforePost hook) { m_beforePost = std::move(hook); }

    // --- change log ---
    RowStatus rowStatus(int row) const;
    // Inserted, modified and deleted rows in the order they first changed.
    QList<RowChange> changes() const;
    bool hasChanges() const { return !m_journal.empty(); }
    // Takes the current values as the new originals and forgets deleted rows.
    void mergeChangeLog();

    // --- views ---
    void suspendViews();
    void resumeViews();
    bool viewsSuspended() const { return m_suspendCount > 0; }
    void addObserver(MemTableObserver* observer);
    void removeObserver(MemTableObserver* observer);

private:
    friend class RowValues;
    struct LogEntry {
        RowStatus status = RowStatus::Unchanged;
        quint32 original = 0; // slot of the original values (modified and deleted rows)
    };

    void checkWritable(int field) const;
    void changed(int field);

    // storage
    quint32 newSlot();
    quint32 currentSlot() const { return m_order[size_t(m_current)]; }
    QVariant slotValue(quint32 slot, int field) const;
    bool slotIsNull(quint32 slot, int field) const;
    void copySlot(quint32 from, quint32 to);
    bool sameSlots(quint32 a, quint32 b) const;
    void clearStorage();
    // Drops rows, change log and edit, keeping the fields.
    void clearRows();
    bool hasFields(const QList<FieldDef>& fields) const;
    int requireField(const QString& name) const;
    bool checkBrowseMode();
    void addRow(int position);
    void commitEdit(quint32 slot);
    void logDeleted(quint32 slot);
    void dropFromJournal(quint32 slot);
    void setCurrent(int row);
    void defineFields(const QList<FieldDef>& fields);
    void loadRows(Statement& statement);

    // notifications
    template <typename F> void notify(F f) {
        if (m_suspendCount == 0)
            for (MemTableObserver* o : m_observers)
                f(o);
    }

    std::vector<FieldDef> m_fields;
    quint64 m_fieldsIdentity = 0;
    QHash<QString, int> m_fieldIndex;
    std::vector<detail::Column> m_columns;
    detail::TextArena m_arena;
    quint32 m_slotCount = 0;
    std::vector<quint32> m_order;
    int m_current = -1;
    TableState m_state = TableState::Inactive;
    quint32 m_snapshot = 0; // values of the edited row before the edit
    bool m_hasSnapshot = false;
    QHash<quint32, LogEntry> m_log;
    std::vector<quint32> m_journal; // slots of m_log in the order they first changed
    std::vector<quint32> m_spareSlots;
    BeforePost m_beforePost;
    int m_suspendCount = 0;
    std::vector<MemTableObserver*> m_observers;
};

} // namespace db
