#include "platform/db/MemTableModel.h"

#include <exception>

namespace db {

MemTableModel::MemTableModel(MemTable* table, QObject* parent) : QAbstractTableModel(parent) {
    setTable(table);
}

MemTableModel::~MemTableModel() {
    if (m_table)
        m_table->removeObserver(this);
}

void MemTableModel::setTable(MemTable* table) {
    beginResetModel();
    if (m_table)
        m_table->removeObserver(this);
    m_table = table;
    m_hidden = table && table->viewsSuspended();
    if (m_table)
        m_table->addObserver(this);
    endResetModel();
}

int MemTableModel::fieldColumn(const QString& name) const {
    return m_table ? m_table->fieldIndex(name) : -1;
}

int MemTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !visible() ? 0 : m_table->rowCount();
}

int MemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !visible() ? 0 : m_table->fieldCount();
}

QVariant MemTableModel::data(const QModelIndex& index, int role) const {
    if (!visible() || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_table->value(index.row(), index.column());
}

bool MemTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!visible() || !index.isValid() || role != Qt::EditRole || m_table->field(index.column()).readOnly)
        return false;
    if (!m_table->moveTo(index.row()))
        return false;
    try {
        if (m_table->edit()) {
            m_table->setValue(index.column(), value);
            if (m_table->post())
                return true;
        }
    } catch (const std::exception&) {
    }
    m_table->cancel();
    return false;
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex& index) const {
    if (!visible() || !index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_table->field(index.column()).readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !visible())
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_table->fieldCount() ? QVariant(m_table->field(section).name) : QVariant();
    return section + 1;
}

void MemTableModel::beginReset() {
    beginResetModel();
}
void MemTableModel::endReset() {
    endResetModel();
}
void MemTableModel::beginInsertRow(int row) {
    beginInsertRows({}, row, row);
}
void MemTableModel::endInsertRow() {
    endInsertRows();
}
void MemTableModel::beginRemoveRow(int row) {
    beginRemoveRows({}, row, row);
}
void MemTableModel::endRemoveRow() {
    endRemoveRows();
}

void MemTableModel::rowChanged(int row, int field) {
    const int last = m_table->fieldCount() - 1;
    if (last < 0)
        return;
    emit dataChanged(index(row, field < 0 ? 0 : field), index(row, field < 0 ? last : field));
}

void MemTableModel::cursorMoved(int row) {
    emit currentRowChanged(row);
}

void MemTableModel::suspended() {
    beginResetModel();
    m_hidden = true;
    endResetModel();
}

void MemTableModel::resumed() {
    beginResetModel();
    m_hidden = false;
    endResetModel();
}

void MemTableModel::tableDestroyed() {
    beginResetModel();
    m_table = nullptr;
    endResetModel();
}

} // namespace db
