#include "platform/db/MemTable.h"

#include "platform/db/DbError.h"

#include <algorithm>

namespace db {

bool MemTable::checkBrowseMode() {
    if (m_state == TableState::Edit || m_state == TableState::Insert)
        return post();
    return true;
}

void MemTable::addRow(int position) {
    const quint32 slot = newSlot();
    notify([position](MemTableObserver* o) { o->beginInsertRow(position); });
    m_order.insert(m_order.begin() + position, slot);
    notify([](MemTableObserver* o) { o->endInsertRow(); });
    m_state = TableState::Insert;
    if (m_current >= position && m_current >= 0)
        ++m_current; // the row that was current moved down
    setCurrent(position);
}

bool MemTable::append() {
    if (!isActive())
        throw DbError(QStringLiteral("内存表未打开"));
    if (!checkBrowseMode())
        return false;
    addRow(rowCount());
    return true;
}

bool MemTable::insert() {
    if (!isActive())
        throw DbError(QStringLiteral("内存表未打开"));
    if (!checkBrowseMode())
        return false;
    addRow(m_current < 0 ? 0 : m_current);
    return true;
}

bool MemTable::edit() {
    if (m_state == TableState::Edit || m_state == TableState::Insert)
        return true;
    if (!isActive())
        throw DbError(QStringLiteral("内存表未打开"));
    if (isEmpty())
        return insert();
    m_snapshot = newSlot();
    m_hasSnapshot = true;
    copySlot(currentSlot(), m_snapshot);
    m_state = TableState::Edit;
    return true;
}

bool MemTable::post() {
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        return true;
    if (m_beforePost && !m_beforePost(*this))
        return false;
    commitEdit(currentSlot());
    m_state = TableState::Browse;
    const int row = m_current;
    notify([row](MemTableObserver* o) { o->rowChanged(row, -1); });
    return true;
}

void MemTable::commitEdit(quint32 slot) {
    if (m_state == TableState::Insert) {
        m_log.insert(slot, LogEntry{RowStatus::Inserted, 0});
        m_journal.push_back(slot);
        return;
    }
    m_hasSnapshot = false;
    if (!m_log.contains(slot) && !sameSlots(slot, m_snapshot)) {
        m_log.insert(slot, LogEntry{RowStatus::Modified, m_snapshot});
        m_journal.push_back(slot);
        return;
    }
    m_spareSlots.push_back(m_snapshot);
}

void MemTable::cancel() {
    if (m_state == TableState::Insert) {
        const int row = m_current;
        m_spareSlots.push_back(currentSlot());
        m_state = TableState::Browse;
        notify([row](MemTableObserver* o) { o->beginRemoveRow(row); });
        m_order.erase(m_order.begin() + row);
        notify([](MemTableObserver* o) { o->endRemoveRow(); });
        m_current = -1;
        setCurrent(std::min(row, rowCount() - 1));
    } else if (m_state == TableState::Edit) {
        copySlot(m_snapshot, currentSlot());
        m_spareSlots.push_back(m_snapshot);
        m_hasSnapshot = false;
        m_state = TableState::Browse;
        const int row = m_current;
        notify([row](MemTableObserver* o) { o->rowChanged(row, -1); });
    }
}

void MemTable::remove() {
    if (m_state == TableState::Insert) {
        cancel();
        return;
    }
    cancel();
    if (m_current < 0)
        return;
    const int row = m_current;
    logDeleted(currentSlot());
    notify([row](MemTableObserver* o) { o->beginRemoveRow(row); });
    m_order.erase(m_order.begin() + row);
    notify([](MemTableObserver* o) { o->endRemoveRow(); });
    m_current = -1;
    setCurrent(std::min(row, rowCount() - 1));
}

void MemTable::logDeleted(quint32 slot) {
    auto it = m_log.find(slot);
    if (it == m_log.end()) {
        m_log.insert(slot, LogEntry{RowStatus::Deleted, slot});
        m_journal.push_back(slot);
    } else if (it->status == RowStatus::Inserted) {
        m_log.erase(it);
        dropFromJournal(slot);
        m_spareSlots.push_back(slot);
    } else {
        it->status = RowStatus::Deleted;
    }
}

void MemTable::dropFromJournal(quint32 slot) {
    m_journal.erase(std::find(m_journal.begin(), m_journal.end(), slot));
}

RowStatus MemTable::rowStatus(int row) const {
    return m_log.value(m_order[size_t(row)]).status;
}

QList<RowChange> MemTable::changes() const {
    QHash<quint32, int> rows;
    for (int r = 0; r < rowCount() && rows.size() < m_log.size(); ++r) {
        if (m_log.contains(m_order[size_t(r)]))
            rows.insert(m_order[size_t(r)], r);
    }
    QList<RowChange> result;
    result.reserve(qsizetype(m_journal.size()));
    for (quint32 slot : m_journal) {
        const LogEntry e = m_log.value(slot);
        RowChange c;
        c.status = e.status;
        c.row = rows.value(slot, -1);
        c.current = RowValues(this, slot);
        if (e.status != RowStatus::Inserted)
            c.original = RowValues(this, e.original);
        result.push_back(c);
    }
    return result;
}

void MemTable::mergeChangeLog() {
    for (auto it = m_log.cbegin(); it != m_log.cend(); ++it) {
        if (it->status == RowStatus::Deleted)
            m_spareSlots.push_back(it.key());
        if (it->status != RowStatus::Inserted && it->original != it.key())
            m_spareSlots.push_back(it->original);
    }
    m_log.clear();
    m_journal.clear();
}

} // namespace db
