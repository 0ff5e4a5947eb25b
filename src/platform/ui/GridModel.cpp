#include "platform/ui/GridModel.h"

#include "platform/ui/NumberFormat.h"

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <algorithm>
#include <numeric>

namespace ui {

namespace {

// Nulls first, then by value; values of kinds that do not compare are ordered by their text.
bool valueLess(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (isNumberValue(a) && isNumberValue(b))
        return a.toDouble() < b.toDouble();
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Unordered)
        return a.toString() < b.toString();
    return order == QPartialOrdering::Less;
}

struct Accumulator {
    double sum = 0;
    double min = 0;
    double max = 0;
    int count = 0;
    void add(double v) {
        min = count ? std::min(min, v) : v;
        max = count ? std::max(max, v) : v;
        sum += v;
        ++count;
    }
};

} // namespace

GridModel::GridModel(QObject* parent) : QAbstractProxyModel(parent) {}

void GridModel::setSourceModel(QAbstractItemModel* source) {
    beginResetModel();
    for (const auto& c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        m_sourceConnections = {
            connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &GridModel::beginResetModel),
            connect(source, &QAbstractItemModel::modelReset, this, &GridModel::sourceReset),
            connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                    [this](const QModelIndex&, int first, int last) {
                        isSorted() ? beginResetModel() : beginInsertRows({}, first, last);
                    }),
            connect(source, &QAbstractItemModel::rowsInserted, this, &GridModel::sourceRowsInserted),
            connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                    [this](const QModelIndex&, int first, int last) {
                        isSorted() ? beginResetModel() : beginRemoveRows({}, first, last);
                    }),
            connect(source, &QAbstractItemModel::rowsRemoved, this, &GridModel::sourceRowsRemoved),
            connect(source, &QAbstractItemModel::dataChanged, this, &GridModel::sourceDataChanged),
            connect(source, &QAbstractItemModel::headerDataChanged, this,
                    [this] {
                        beginResetModel();
                        sourceReset();
                    }),
        };
    }
    m_order.clear();
    m_inverse.clear();
    mapColumns();
    endResetModel();
    invalidateSummaries();
}

void GridModel::setColumns(const QList<GridColumn>& columns) {
    beginResetModel();
    m_columns = columns;
    m_order.clear();
    m_inverse.clear();
    mapColumns();
    endResetModel();
    invalidateSummaries();
}

void GridModel::mapColumns() {
    QHash<QString, int> fields;
    if (QAbstractItemModel* source = sourceModel())
        for (int c = 0; c < source->columnCount(); ++c)
            fields.insert(source->headerData(c, Qt::Horizontal).toString().toLower(), c);
    m_sourceColumns.clear();
    for (const GridColumn& column : std::as_const(m_columns))
        m_sourceColumns.append(fields.value(column.field.toLower(), -1));
}

void GridModel::setStyles(const GridStyles& styles) {
    m_styles = styles;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridModel::setCellStyler(CellStyler styler) {
    m_styler = std::move(styler);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridModel::setRowStyler(RowStyler styler) {
    m_rowStyler = std::move(styler);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QModelIndex GridModel::mapToSource(const QModelIndex& proxy) const {
    if (!proxy.isValid() || !sourceModel() || sourceColumn(proxy.column()) < 0)
        return {};
    return sourceModel()->index(sourceRow(proxy.row()), sourceColumn(proxy.column()));
}

QModelIndex GridModel::mapFromSource(const QModelIndex& source) const {
    if (!source.isValid())
        return {};
    const int column = int(m_sourceColumns.indexOf(source.column()));
    return column < 0 ? QModelIndex() : index(viewRow(source.row()), column);
}

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GridModel::parent(const QModelIndex&) const {
    return {};
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString GridModel::displayText(int column, const QVariant& value) const {
    if (value.isNull() || !value.isValid())
        return {};
    if (isNumberValue(value))
        return formatNumber(value.toDouble(), m_columns[column].displayFormat);
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (value.typeId() == QMetaType::QByteArray)
        return {};
    return value.toString();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const QModelIndex source = mapToSource(index);
    switch (role) {
    case Qt::DisplayRole:
        return source.isValid() ? displayText(index.column(), source.data(Qt::EditRole)) : QString();
    case Qt::EditRole:
        return source.data(Qt::EditRole);
    case Qt::TextAlignmentRole: {
        const bool number = source.isValid() && isNumberValue(source.data(Qt::EditRole));
        return QVariant::fromValue((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole:
        return styleData(index, role);
    default:
        return {};
    }
}

QVariant GridModel::styleData(const QModelIndex& index, int role) const {
    CellStyle style = m_styles.content;
    const CellStyle& band = index.row() % 2 ? m_styles.contentOdd : m_styles.contentEven;
    if (band.background.isValid())
        style.background = band.background;
    if (band.foreground.isValid())
        style.foreground = band.foreground;
    if (m_styler)
        m_styler(m_columns[index.column()].field, mapToSource(index).data(Qt::EditRole), style);
    if (m_rowStyler)
        m_rowStyler(sourceRow(index.row()), style);
    if (role == Qt::BackgroundRole)
        return style.background.isValid() ? QVariant(style.background) : QVariant();
    if (role == Qt::ForegroundRole)
        return style.foreground.isValid() ? QVariant(style.foreground) : QVariant();
    if (!style.bold)
        return {};
    QFont font;
    font.setBold(true);
    return font;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const QModelIndex source = mapToSource(index);
    return role == Qt::EditRole && source.isValid() && sourceModel()->setData(source, value, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const QModelIndex source = mapToSource(index);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn& column = m_columns[index.column()];
    const bool editable = m_editable && !column.readOnly && column.editor != EditorKind::Image &&
                          column.editor != EditorKind::ProgressBar;
    if (source.isValid() && editable && (source.flags() & Qt::ItemIsEditable))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

void GridModel::sort(int column, Qt::SortOrder order) {
    const int source = sourceColumn(column);
    if (source < 0 || column >= columnCount())
        return;
    const int rows = sourceModel()->rowCount();
    std::vector<QVariant> keys(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        keys[size_t(r)] = sourceModel()->index(r, source).data(Qt::EditRole);
    std::vector<int> sorted(static_cast<size_t>(rows));
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        return order == Qt::AscendingOrder ? valueLess(keys[size_t(a)], keys[size_t(b)])
                                           : valueLess(keys[size_t(b)], keys[size_t(a)]);
    });
    applyOrder(std::move(sorted));
}

void GridModel::clearSort() {
    if (isSorted())
        applyOrder({});
}

void GridModel::applyOrder(std::vector<int> order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<int> sourceRows;
    for (const QModelIndex& index : before)
        sourceRows.append(sourceRow(index.row()));
    m_order = std::move(order);
    m_inverse.assign(m_order.size(), 0);
    for (size_t i = 0; i < m_order.size(); ++i)
        m_inverse[size_t(m_order[i])] = int(i);
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        after.append(index(viewRow(sourceRows[i]), before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridModel::sourceReset() {
    m_order.clear();
    m_inverse.clear();
    mapColumns();
    endResetModel();
    invalidateSummaries();
}

void GridModel::sourceRowsInserted(const QModelIndex&, int, int) {
    sourceRowsChanged(&GridModel::endInsertRows);
}

void GridModel::sourceRowsRemoved(const QModelIndex&, int, int) {
    sourceRowsChanged(&GridModel::endRemoveRows);
}

void GridModel::sourceRowsChanged(void (GridModel::*endChange)()) {
    if (isSorted()) {
        sourceReset();
        return;
    }
    (this->*endChange)();
    invalidateSummaries();
}

void GridModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    const int last = columnCount() - 1;
    if (last >= 0 && topLeft.isValid()) {
        // A sorted view shows one changed row at its place; a wider change repaints every row.
        int top = isSorted() ? 0 : topLeft.row();
        int bottom = isSorted() ? rowCount() - 1 : bottomRight.row();
        if (isSorted() && topLeft.row() == bottomRight.row())
            top = bottom = viewRow(topLeft.row());
        emit dataChanged(index(top, 0), index(bottom, last));
    }
    invalidateSummaries();
}

void GridModel::invalidateSummaries() {
    m_footerCache.clear();
    emit summariesChanged();
}

QString GridModel::footerText(int column) const {
    if (column < 0 || column >= columnCount() || !m_columns[column].footer.isSet())
        return {};
    auto it = m_footerCache.constFind(column);
    if (it == m_footerCache.cend())
        it = m_footerCache.insert(column, computeFooter(column));
    return it.value();
}

QString GridModel::computeFooter(int column) const {
    const GridSummary& summary = m_columns[column].footer;
    if (summary.kind == SummaryKind::Count)
        return formatNumber(rowCount(), summary.format);
    const int source = sourceColumn(column);
    Accumulator acc;
    for (int r = 0; source >= 0 && r < rowCount(); ++r) {
        bool ok = false;
        const QVariant value = sourceModel()->index(r, source).data(Qt::EditRole);
        const double number = value.toDouble(&ok);
        if (!value.isNull() && ok)
            acc.add(number);
    }
    if (summary.kind == SummaryKind::Sum)
        return formatNumber(acc.sum, summary.format);
    if (acc.count == 0)
        return {};
    const double value = summary.kind == SummaryKind::Average   ? acc.sum / acc.count
                         : summary.kind == SummaryKind::Maximum ? acc.max
                                                                : acc.min;
    return formatNumber(value, summary.format);
}

} // namespace ui
