/*
 * Presents a flat source model as the configured columns, sorted and grouped on request. A sort
 * order maps view positions to source rows; grouping adds a list of view rows on top, with header
 * and footer rows between the data. Changes of the source pass through directly while neither is
 * in use, and become a full reset for inserted or removed rows otherwise. Summary texts are
 * computed when first asked for and cached until the data, columns or grouping change.
 */
#include "platform/ui/GridModel.h"

#include "platform/ui/NumberFormat.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <algorithm>
#include <numeric>
#include <optional>

namespace ui {

namespace {

// Nulls first, then by value; values of kinds that do not compare are ordered by their text.
bool valueLess(const QVariant& a, const QVariant& b) {
    // Two nulls count as equal, neither being less than the other, which the sort requires of its
    // comparison.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (isNumberValue(a) && isNumberValue(b))
        return a.toDouble() < b.toDouble();
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Unordered)
        return a.toString() < b.toString();
    return order == QPartialOrdering::Less;
}

// The first number sets both min and max whatever they held before, so -5 and -3 give a maximum of
// -3 and not the initial 0.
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
    // The old source must no longer drive this model once another takes its place.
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
                        // The branch taken here decides which change is open, and
                        // sourceRowsChanged tests the same condition to close it. The two must
                        // stay alike, or a begin would meet the wrong end.
                        isSorted() || isGrouped() ? beginResetModel() : beginInsertRows({}, first, last);
                    }),
            connect(source, &QAbstractItemModel::rowsInserted, this, &GridModel::sourceRowsInserted),
            connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                    [this](const QModelIndex&, int first, int last) {
                        isSorted() || isGrouped() ? beginResetModel() : beginRemoveRows({}, first, last);
                    }),
            connect(source, &QAbstractItemModel::rowsRemoved, this, &GridModel::sourceRowsRemoved),
            connect(source, &QAbstractItemModel::dataChanged, this, &GridModel::sourceDataChanged),
            connect(source, &QAbstractItemModel::headerDataChanged, this,
                    [this] {
                        // A header change has no signal ahead of it, so the reset is opened here
                        // and closed by sourceReset. The columns are found by header text and have
                        // to be mapped anew.
                        beginResetModel();
                        sourceReset();
                    }),
        };
    }
    // The order holds row numbers of the former source, so the sort is dropped with it.
    m_order.clear();
    m_inverse.clear();
    mapColumns();
    resetGrouping();
    endResetModel();
    invalidateSummaries();
}

// Replacing the columns drops the sort but keeps the group field, which resetGrouping looks up
// among the new columns.
void GridModel::setColumns(const QList<GridColumn>& columns) {
    beginResetModel();
    m_columns = columns;
    m_order.clear();
    m_inverse.clear();
    mapColumns();
    resetGrouping();
    endResetModel();
    invalidateSummaries();
}

// Finds each configured column's source column by comparing the field with the source's header
// texts, without regard to case. Where two source headers are equal the later one wins. A field
// the source lacks is kept as -1, so that both lists stay in step by position.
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
    // Without rows there is no valid index to name in the signal.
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

// A source column shown by several grid columns maps to the first of them. A row inside a
// collapsed group has view row -1, which index() turns into an invalid index.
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

// Groups are rows of the same flat table and not parents of their data rows, so no index has a
// parent.
QModelIndex GridModel::parent(const QModelIndex&) const {
    return {};
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !sourceModel())
        return 0;
    // In a grouped view the header and footer rows count as rows, and the rows of collapsed groups
    // do not.
    return isGrouped() ? int(m_rows.size()) : sourceModel()->rowCount();
}

// Gives the source row behind a view row. Group headers and footers hold -1 there, as does a row
// out of range in a grouped view. Without grouping the row is not checked and must lie within the
// model.
int GridModel::sourceRow(int row) const {
    if (isGrouped())
        return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].source : -1;
    return m_order.empty() ? row : m_order[size_t(row)];
}

// The inverse of sourceRow. In a grouped view -1 means that the row is not shown because its group
// is collapsed, or that it does not exist.
int GridModel::viewRow(int sourceRow) const {
    if (isGrouped())
        return sourceRow >= 0 && size_t(sourceRow) < m_groupedInverse.size()
                   ? m_groupedInverse[size_t(sourceRow)]
                   : -1;
    return m_inverse.empty() ? sourceRow : m_inverse[size_t(sourceRow)];
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString GridModel::displayText(int column, const QVariant& value) const {
    if (value.isNull() || !value.isValid())
        return {};
    if (isNumberValue(value))
        return formatNumber(value.toDouble(), m_columns[column].displayFormat);
    if (value.typeId() == QMetaType::QDate) {
        // The ISO form is the same text, written without reading a format.
        const QDate date = value.toDate();
        // Qt returns an empty text for the ISO form of a year outside 0 to 9999, so those years
        // take the pattern.
        return date.year() >= 0 && date.year() <= 9999 ? date.toString(Qt::ISODate)
                                                       : date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Raw bytes show nothing; toString below would read them as text.
    if (value.typeId() == QMetaType::QByteArray)
        return {};
    return value.toString();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // The kind and the number are answered before the rows are split by kind, because they apply
    // to group rows as well.
    if (role == RowKindRole)
        return int(rowKind(index.row()));
    // Grouped views number the data rows alone, and group rows give -1.
    if (role == RowNumberRole)
        return isGrouped() ? m_rowNumbers[size_t(index.row())] : index.row();
    if (rowKind(index.row()) != RowKind::Data)
        return groupData(index, role);
    const QModelIndex source = mapToSource(index);
    const QVariant value = source.isValid() ? source.data(Qt::EditRole) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return source.isValid() ? displayText(index.column(), value) : QString();
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole:
        return alignmentOf(value);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole:
        return styleRole(cellStyle(index, value), role);
    default:
        return {};
    }
}

// What a view asks of a cell to draw it comes from one read of its value and one run of the stylers.
void GridModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
    if (!index.isValid() || rowKind(index.row()) != RowKind::Data) {
        // Group rows are answered role by role through data(), as are the roles not handled below.
        // Naming the class keeps an override in a derived class from being called.
        for (QModelRoleData& data : roleDataSpan)
            data.setData(GridModel::data(index, data.role()));
        return;
    }
    const QModelIndex source = mapToSource(index);
    const QVariant value = source.isValid() ? source.data(Qt::EditRole) : QVariant();
    std::optional<CellStyle> style;
    for (QModelRoleData& data : roleDataSpan) {
        switch (data.role()) {
        case Qt::DisplayRole:
            data.setData(source.isValid() ? QVariant(displayText(index.column(), value))
                                          : QVariant(QString()));
            break;
        case Qt::EditRole:
            data.setData(value);
            break;
        case Qt::TextAlignmentRole:
            data.setData(alignmentOf(value));
            break;
        case Qt::BackgroundRole:
        case Qt::ForegroundRole:
        case Qt::FontRole:
            // The stylers run at the first style role asked for, and the other style roles reuse
            // the result. A request without such roles does not run them.
            if (!style)
                style = cellStyle(index, value);
            data.setData(styleRole(*style, data.role()));
            break;
        default:
            data.setData(GridModel::data(index, data.role()));
            break;
        }
    }
}

// The alignment follows the value and not the column, so a text in a column of numbers stands at
// the left.
QVariant GridModel::alignmentOf(const QVariant& value) {
    return QVariant::fromValue((isNumberValue(value) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

// Builds the style in layers, each over the one before: the content style, the band's valid
// colours, the cell styler and last the row styler, which therefore has the final word. The band
// goes by the view row with group headers counted, so the first data row under a header at row 0
// is row 1 and takes the odd band.
CellStyle GridModel::cellStyle(const QModelIndex& index, const QVariant& value) const {
    CellStyle style = m_styles.content;
    const CellStyle& band = index.row() % 2 ? m_styles.contentOdd : m_styles.contentEven;
    if (band.background.isValid())
        style.background = band.background;
    if (band.foreground.isValid())
        style.foreground = band.foreground;
    if (m_styler)
        m_styler(m_columns[index.column()].field, value, style);
    // The row styler gets the source row, so its answer stays with the record wherever sorting
    // puts it.
    if (m_rowStyler)
        m_rowStyler(sourceRow(index.row()), style);
    return style;
}

// An empty value leaves the choice to the view. For that reason a font is returned only when the
// style is bold.
QVariant GridModel::styleRole(const CellStyle& style, int role) {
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

// Only writes to the source. The repaint and the new summaries follow from the source's own
// dataChanged, which arrives in sourceDataChanged.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const QModelIndex source = mapToSource(index);
    return role == Qt::EditRole && source.isValid() && sourceModel()->setData(source, value, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (rowKind(index.row()) != RowKind::Data)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const QModelIndex source = mapToSource(index);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn& column = m_columns[index.column()];
    // A cell can be edited only if the grid, the column, its kind of editor and the source's own
    // flags agree; one refusal is enough.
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

// Sorts from the source order and not from the present one, so earlier sorts leave no trace. A
// column without a source leaves the current order as it stands.
void GridModel::sort(int column, Qt::SortOrder order) {
    const int source = sourceColumn(column);
    if (source < 0 || column >= columnCount())
        return;
    const int rows = sourceModel()->rowCount();
    // The keys are read once in advance, since the comparison runs many more times than there are
    // rows.
    std::vector<QVariant> keys(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        keys[size_t(r)] = sourceModel()->index(r, source).data(Qt::EditRole);
    std::vector<int> sorted(static_cast<size_t>(rows));
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        // Descending swaps the two sides instead of reversing the result, so equal keys keep their
        // source order both ways: the keys 3, 1, 3 give the rows 0, 2, 1.
        return order == Qt::AscendingOrder ? valueLess(keys[size_t(a)], keys[size_t(b)])
                                           : valueLess(keys[size_t(b)], keys[size_t(a)]);
    });
    applyOrder(std::move(sorted));
}

void GridModel::clearSort() {
    // An empty order stands for the source order.
    if (isSorted())
        applyOrder({});
}

// Takes an order that lists the source row for each view position, and derives the inverse: the
// order {2, 0, 1} gives {1, 2, 0}, so source row 2 is at view position 0. A grouped view is reset
// because its groups are built again; a plain one keeps the views' selection and current cell by
// moving the persistent indexes.
void GridModel::applyOrder(std::vector<int> order) {
    if (isGrouped()) {
        beginResetModel();
        m_order = std::move(order);
        m_inverse.assign(m_order.size(), 0);
        for (size_t i = 0; i < m_order.size(); ++i)
            m_inverse[size_t(m_order[i])] = int(i);
        buildGroups();
        endResetModel();
        return;
    }
    // This must come before anything moves, so that views can store what they hold as persistent
    // indexes.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<int> sourceRows;
    // Source rows are taken while the old order still holds; once m_order is replaced these view
    // rows would lead to other records.
    for (const QModelIndex& index : before)
        sourceRows.append(sourceRow(index.row()));
    m_order = std::move(order);
    m_inverse.assign(m_order.size(), 0);
    for (size_t i = 0; i < m_order.size(); ++i)
        m_inverse[size_t(m_order[i])] = int(i);
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        // The same record is looked up in the new order, with its column unchanged.
        after.append(index(viewRow(sourceRows[i]), before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Closes a reset that must already be open, begun by the source's announcing signal or by the
// header handler. The mapping and the groups are rebuilt inside it, and the summaries are
// announced after it, when listeners can read the model again.
void GridModel::sourceReset() {
    m_order.clear();
    m_inverse.clear();
    mapColumns();
    resetGrouping();
    endResetModel();
    invalidateSummaries();
}

void GridModel::sourceRowsInserted(const QModelIndex&, int, int) {
    sourceRowsChanged(&GridModel::endInsertRows);
}

void GridModel::sourceRowsRemoved(const QModelIndex&, int, int) {
    sourceRowsChanged(&GridModel::endRemoveRows);
}

// Ends the change the announcing signal began: the reset for a sorted or grouped view, the given
// insert or remove for a plain one.
void GridModel::sourceRowsChanged(void (GridModel::*endChange)()) {
    if (isSorted() || isGrouped()) {
        sourceReset();
        return;
    }
    (this->*endChange)();
    invalidateSummaries();
}

void GridModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    // Whole rows are announced, since the source's columns need not stand in the order of the
    // grid's.
    const int last = columnCount() - 1;
    if (last >= 0 && topLeft.isValid()) {
        // A sorted view shows one changed row at its place; a wider change repaints every row.
        const bool moved = isSorted() || isGrouped();
        int top = moved ? 0 : topLeft.row();
        int bottom = moved ? rowCount() - 1 : bottomRight.row();
        if (moved && topLeft.row() == bottomRight.row())
            top = bottom = viewRow(topLeft.row());
        // Nothing is announced for a row in a collapsed group, whose view row is -1, or for a view
        // without rows, where bottom is -1.
        if (top >= 0 && bottom >= top)
            emit dataChanged(index(top, 0), index(bottom, last));
    }
    invalidateSummaries();
}

// Both caches must be empty before the signal, as a listener may ask for the texts at once.
void GridModel::invalidateSummaries() {
    m_footerCache.clear();
    m_groupCache.clear();
    emit summariesChanged();
}

QString GridModel::footerText(int column) const {
    if (column < 0 || column >= columnCount() || !m_columns[column].footer.isSet())
        return {};
    auto it = m_footerCache.constFind(column);
    // The test is for a stored entry and not for its text, so an empty summary is not computed
    // again and again.
    if (it == m_footerCache.cend())
        it = m_footerCache.insert(column, computeFooter(column));
    return it.value();
}

QString GridModel::computeFooter(int column) const {
    return summaryOf(m_columns[column].footer, column, nullptr).text;
}

// Computes afresh on each call, over the given source rows or over the whole source for null; only
// footerText uses the cache.
GridModel::SummaryValue GridModel::footerValue(int column, const std::vector<int>* sourceRows) const {
    if (column < 0 || column >= columnCount() || !m_columns[column].footer.isSet())
        return {};
    return summaryOf(m_columns[column].footer, column, sourceRows);
}

GridModel::SummaryValue GridModel::groupSummaryValue(int group, int column, SummaryPosition position) const {
    if (group < 0 || size_t(group) >= m_groups.size() || column < 0 || column >= columnCount())
        return {};
    const GridSummary& summary = m_columns[column].groupSummary;
    if (!summary.isSet() || summary.position != position)
        return {};
    return summaryOf(summary, column, &m_groups[size_t(group)].rows);
}

// The summary over the rows (every source row for null).
GridModel::SummaryValue GridModel::summaryOf(const GridSummary& summary, int column,
                                             const std::vector<int>* rows) const {
    // Bundles the formatted text, whether the format shows the number at all, and the number
    // itself.
    const auto value = [&summary](double number) {
        return SummaryValue{formatNumber(number, summary.format), formatShowsNumber(number, summary.format),
                            number};
    };
    const int count = rows ? int(rows->size()) : (sourceModel() ? sourceModel()->rowCount() : 0);
    // Counting takes in rows whose value is null, and works for a column the source lacks.
    if (summary.kind == SummaryKind::Count)
        return value(count);
    const int source = sourceColumn(column);
    Accumulator acc;
    for (int i = 0; source >= 0 && i < count; ++i) {
        bool ok = false;
        const QVariant value = sourceModel()->index(rows ? (*rows)[size_t(i)] : i, source).data(Qt::EditRole);
        const double number = value.toDouble(&ok);
        // Nulls and texts that are not numbers are left out of the count as well as the sum: 10,
        // null and 20 average 15 and not 10.
        if (!value.isNull() && ok)
            acc.add(number);
    }
    // The sum of nothing is 0 and is shown; average, maximum and minimum of nothing stay empty.
    if (summary.kind == SummaryKind::Sum)
        return value(acc.sum);
    if (acc.count == 0)
        return {};
    // The callers have turned away columns without a summary, so the last case is the minimum.
    return value(summary.kind == SummaryKind::Average   ? acc.sum / acc.count
                 : summary.kind == SummaryKind::Maximum ? acc.max
                                                        : acc.min);
}

// An empty field ends the grouping. The sort order is kept and goes on to order the rows inside
// the groups.
void GridModel::setGroupField(const QString& field, Qt::SortOrder order) {
    beginResetModel();
    m_groupField = field;
    m_groupOrder = order;
    resetGrouping();
    endResetModel();
    invalidateSummaries();
}

// Called inside a model reset.
void GridModel::resetGrouping() {
    // Everything is cleared first, so an empty field, or one that no column with a source shows,
    // leaves the view ungrouped.
    m_groupColumn = -1;
    m_groups.clear();
    m_rows.clear();
    m_rowNumbers.clear();
    m_groupedInverse.clear();
    m_groupCache.clear();
    if (m_groupField.isEmpty())
        return;
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(m_groupField, Qt::CaseInsensitive) == 0 && sourceColumn(c) >= 0) {
            m_groupColumn = c;
            break;
        }
    // One column with a group summary in the footer is enough to give every expanded group a
    // footer row.
    m_groupFooters = std::any_of(m_columns.cbegin(), m_columns.cend(), [](const GridColumn& c) {
        return c.groupSummary.isSet() && c.groupSummary.position == SummaryPosition::Footer;
    });
    if (m_groupColumn >= 0)
        buildGroups();
}

// Collects the source rows into groups by their value in the group column. The rows are walked in
// sort order, so each group keeps that order inside. Groups start expanded, and their sequence
// follows the group order and not the sort.
void GridModel::buildGroups() {
    m_groups.clear();
    m_groupCache.clear();
    QAbstractItemModel* source = sourceModel();
    const int rows = source ? source->rowCount() : 0;
    const int keyColumn = sourceColumn(m_groupColumn);
    QHash<QString, int> groupOfKey;
    for (int i = 0; i < rows; ++i) {
        const int row = m_order.empty() ? i : m_order[size_t(i)];
        const QVariant value = source->index(row, keyColumn).data(Qt::EditRole);
        // Nulls and empty texts make one group, apart from any text.
        const QString key = value.isNull() ? QString() : QLatin1Char('=') + value.toString().toLower();
        auto it = groupOfKey.constFind(key);
        if (it == groupOfKey.cend()) {
            it = groupOfKey.insert(key, int(m_groups.size()));
            m_groups.push_back({value, {}, true, 0});
        }
        m_groups[size_t(*it)].rows.push_back(row);
    }
    // This settles the group numbers. It must come before the view rows are built, because they
    // refer to groups by number.
    std::stable_sort(m_groups.begin(), m_groups.end(), [this](const Group& a, const Group& b) {
        return m_groupOrder == Qt::AscendingOrder ? valueLess(a.value, b.value) : valueLess(b.value, a.value);
    });
    buildGroupRows();
}

// Lays out the view rows from the groups and their expanded state. With group footers, an expanded
// group of source rows 4 and 7 followed by a collapsed group gives header, 4, 7, footer, header.
// The inverse then has 4 at view row 1 and 7 at 2, and the row numbers are -1, 0, 1, -1, -1.
void GridModel::buildGroupRows() {
    m_rows.clear();
    m_rowNumbers.clear();
    m_groupedInverse.assign(sourceModel() ? size_t(sourceModel()->rowCount()) : 0, -1);
    for (size_t g = 0; g < m_groups.size(); ++g) {
        Group& group = m_groups[g];
        group.viewRow = int(m_rows.size());
        m_rows.push_back({RowKind::GroupHeader, int(g), -1});
        // A collapsed group shows its header alone, without data or footer, and its rows keep -1
        // in the inverse.
        if (!group.expanded)
            continue;
        for (int row : group.rows) {
            m_groupedInverse[size_t(row)] = int(m_rows.size());
            m_rows.push_back({RowKind::Data, int(g), row});
        }
        if (m_groupFooters)
            m_rows.push_back({RowKind::GroupFooter, int(g), -1});
    }
    int number = 0;
    // The numbers run on from group to group and skip rows that are not shown.
    for (const ViewRow& row : m_rows)
        m_rowNumbers.push_back(row.kind == RowKind::Data ? number++ : -1);
}

// An ungrouped view has only data rows, and a row out of range is reported as data too.
GridModel::RowKind GridModel::rowKind(int row) const {
    return isGrouped() && row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].kind : RowKind::Data;
}

int GridModel::groupOfRow(int row) const {
    return isGrouped() && row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].group : -1;
}

int GridModel::groupRow(int group) const {
    return group >= 0 && size_t(group) < m_groups.size() ? m_groups[size_t(group)].viewRow : -1;
}

QVariant GridModel::groupValue(int group) const {
    return group >= 0 && size_t(group) < m_groups.size() ? m_groups[size_t(group)].value : QVariant();
}

int GridModel::groupSize(int group) const {
    return group >= 0 && size_t(group) < m_groups.size() ? int(m_groups[size_t(group)].rows.size()) : 0;
}

bool GridModel::isGroupExpanded(int group) const {
    return group >= 0 && size_t(group) < m_groups.size() && m_groups[size_t(group)].expanded;
}

// Only the view rows are laid out anew. The groups keep their numbers and rows, so the cached
// summaries stay valid; the reset is needed because the number of view rows changes.
void GridModel::setGroupExpanded(int group, bool expanded) {
    if (group < 0 || size_t(group) >= m_groups.size() || m_groups[size_t(group)].expanded == expanded)
        return;
    beginResetModel();
    m_groups[size_t(group)].expanded = expanded;
    buildGroupRows();
    endResetModel();
}

void GridModel::setAllGroupsExpanded(bool expanded) {
    if (!isGrouped())
        return;
    beginResetModel();
    // The layout is built once after the loop, within one reset, and not once for each group.
    for (Group& group : m_groups)
        group.expanded = expanded;
    buildGroupRows();
    endResetModel();
}

// Empty unless the column's group summary belongs at the position asked for, so a header and a
// footer row can ask for the same column and only one gets the text.
QString GridModel::groupSummaryText(int group, int column, SummaryPosition position) const {
    if (group < 0 || size_t(group) >= m_groups.size() || column < 0 || column >= columnCount())
        return {};
    const GridSummary& summary = m_columns[column].groupSummary;
    if (!summary.isSet() || summary.position != position)
        return {};
    // Group and column share one key, with the column in the low 20 bits: group 3 and column 5
    // give 3 * 1048576 + 5 = 3145733. Columns must stay below 1048576 to keep the keys apart.
    const qint64 key = (qint64(group) << 20) | column;
    auto it = m_groupCache.constFind(key);
    if (it == m_groupCache.cend())
        it = m_groupCache.insert(key, summaryOf(summary, column, &m_groups[size_t(group)].rows).text);
    return it.value();
}

QString GridModel::groupCaption(int group) const {
    if (group < 0 || size_t(group) >= m_groups.size())
        return {};
    // Passing both texts in one call fills the places in a single pass, so a caption that contains
    // "%2" is not filled in again.
    return QStringLiteral("%1 : %2").arg(m_columns[m_groupColumn].caption,
                                         displayText(m_groupColumn, m_groups[size_t(group)].value));
}

// The group must exist, as it is not checked here; groupData takes it from the view row.
QString GridModel::groupRowText(int group) const {
    return (m_groups[size_t(group)].expanded ? QStringLiteral("▼ ") : QStringLiteral("▶ ")) +
           groupCaption(group);
}

// Answers for header and footer rows only. It reads m_rows directly, so data() must have found the
// row to be a group row first.
QVariant GridModel::groupData(const QModelIndex& index, int role) const {
    const ViewRow& row = m_rows[size_t(index.row())];
    const bool header = row.kind == RowKind::GroupHeader;
    const SummaryPosition position = header ? SummaryPosition::GroupRow : SummaryPosition::Footer;
    switch (role) {
    case Qt::DisplayRole:
        // The first cell of a header carries the group's caption, which takes precedence over a
        // summary of that column.
        if (header && index.column() == 0)
            return groupRowText(row.group);
        return groupSummaryText(row.group, index.column(), position);
    case Qt::TextAlignmentRole: {
        const bool left = header && index.column() == 0;
        return QVariant::fromValue((left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        const CellStyle& style = header ? m_styles.group : m_styles.groupSummary;
        if (role == Qt::BackgroundRole)
            return style.background.isValid() ? QVariant(style.background)
                                              : QVariant(QColor(0xE8, 0xEC, 0xF2));
        if (role == Qt::ForegroundRole)
            return style.foreground.isValid() ? QVariant(style.foreground) : QVariant();
        QFont font;
        font.setBold(true);
        return font;
    }
    default:
        return {};
    }
}

} // namespace ui
