#include "platform/ui/GridView.h"

#include "platform/db/MemTable.h"
#include "platform/db/MemTableModel.h"
#include "platform/ui/CheckBoxDelegate.h"
#include "platform/ui/ComboDelegate.h"
#include "platform/ui/DateDelegate.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/GridFooter.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridViewAccessibility.h"
#include "platform/ui/ImageDelegate.h"
#include "platform/ui/NumberDelegate.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/PopupDelegate.h"
#include "platform/ui/ProgressBarDelegate.h"
#include "platform/ui/RowNumberHeader.h"
#include "platform/ui/TextDelegate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionHeader>
#include <QTimer>

#include <array>
#include <climits>
#include <optional>
#include <utility>

namespace ui {

namespace {

constexpr int DefaultNumberDecimals = 4;
constexpr char PickedProperty[] = "kvxClosedByItsPanel";

// The editor kinds whose cells the plain item delegate draws and measures (text, numbers, dates, pick lists).
bool isPlainTextKind(EditorKind kind) {
    switch (kind) {
    case EditorKind::Text:
    case EditorKind::Currency:
    case EditorKind::Calculator:
    case EditorKind::Popup:
    case EditorKind::Date:
    case EditorKind::Combo:
        return true;
    default:
        return false;
    }
}

int numberDecimals(const GridColumn& column) {
    if (column.decimals >= 0)
        return column.decimals;
    return column.displayFormat.isEmpty() ? DefaultNumberDecimals : formatDecimals(column.displayFormat);
}

void applyStyle(QWidget* widget, const CellStyle& style, QPalette::ColorRole background,
                QPalette::ColorRole text) {
    QPalette palette = widget->palette();
    if (style.background.isValid())
        palette.setColor(background, style.background);
    if (style.foreground.isValid())
        palette.setColor(text, style.foreground);
    widget->setPalette(palette);
}

} // namespace

// The vertical scroll bar of a grid: while held, a change of its range waits; released, it repaints once
// when the range ended other than it began.
class GridScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;
    void hold() {
        m_held = true;
        m_minimum = minimum();
        m_maximum = maximum();
    }
    void release() {
        m_held = false;
        if (minimum() != m_minimum || maximum() != m_maximum)
            QScrollBar::sliderChange(SliderRangeChange);
    }

protected:
    void sliderChange(SliderChange change) override {
        if (!m_held || change != SliderRangeChange)
            QScrollBar::sliderChange(change);
    }

private:
    bool m_held = false;
    int m_minimum = 0;
    int m_maximum = 0;
};

GridView::GridView(QWidget* parent)
    : QTableView(parent), m_model(new GridModel(this)), m_indicator(new RowNumberHeader(this)),
      m_footer(new GridFooter(this)) {
    InstallGridViewAccessibility();
    MarkDrawsItsOwnFocus(this);
    setVerticalHeader(m_indicator);
    setVerticalScrollBar(m_verticalBar = new GridScrollBar(Qt::Vertical, this));
    // The view's own reactions to its scroll bar, as it makes them for the bar it was built with.
    connect(m_verticalBar, &QScrollBar::actionTriggered, this, &GridView::verticalScrollbarAction);
    connect(m_verticalBar, &QScrollBar::valueChanged, this, &GridView::verticalScrollbarValueChanged);
    QTableView::setModel(m_model);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    setWordWrap(true);
    m_indicator->setDefaultSectionSize(fontMetrics().height() + 8);
    m_indicator->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    setEditable(false);
    setTabKeyNavigation(false);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (m_model->rowKind(index.row()) != GridModel::RowKind::GroupHeader)
            emit rowChosen();
    });
    connect(m_model, &GridModel::modelReset, this, &GridView::modelReset);
    connect(m_model, &GridModel::summariesChanged, m_footer, &GridFooter::summariesChanged);
    connect(m_model, &GridModel::dataChanged, this, &GridView::scheduleChangedRowsFit);
    connect(m_model, &GridModel::rowsInserted, this, &GridView::scheduleRowFit);
    connect(m_model, &GridModel::layoutChanged, this, &GridView::scheduleRowFit);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        m_footer->update();
        scheduleRowFit();
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    for (QAbstractButton* corner : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        corner->installEventFilter(this);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (hasRowCheckBoxes())
            updateCorners();
    });
}

GridView::~GridView() = default;

void GridView::setTable(db::MemTable* table) {
    if (!m_tableModel) {
        m_tableModel = new db::MemTableModel(nullptr, this);
        connect(m_tableModel, &db::MemTableModel::currentRowChanged, this, &GridView::followTableCursor);
        connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &GridView::moveTableCursor);
    }
    m_tableModel->setTable(table);
    // The table model's own reset has already gone through the rows shown when it is the source.
    if (sourceModel() != m_tableModel)
        setSourceModel(m_tableModel);
}

db::MemTable* GridView::table() const {
    return m_tableModel && sourceModel() == m_tableModel ? m_tableModel->table() : nullptr;
}

void GridView::followTableCursor(int tableRow) {
    if (tableRow < 0 || m_model->columnCount() == 0 || sourceRow(currentIndex().row()) == tableRow)
        return;
    if (tableRow >= m_model->rowCount())
        return;
    const QModelIndex index =
        m_model->index(m_model->viewRow(tableRow), std::max(0, currentIndex().column()));
    // Ticked rows are the operator's choice: a move of the table's cursor leaves them as they are.
    if (hasRowCheckBoxes())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    else
        setCurrentIndex(index);
}

void GridView::moveTableCursor(const QModelIndex& current) {
    db::MemTable* rows = table();
    if (!rows || !current.isValid() || sourceRow(current.row()) < 0 ||
        rows->currentRow() == sourceRow(current.row()))
        return;
    if (!rows->moveTo(sourceRow(current.row())))
        followTableCursor(rows->currentRow());
}

void GridView::setSourceModel(QAbstractItemModel* source) {
    m_model->setSourceModel(source);
    updateGeometries();
}

QAbstractItemModel* GridView::sourceModel() const {
    return m_model->sourceModel();
}

void GridView::setColumnConfig(const GridColumnConfig& config) {
    m_config = config;
    m_model->setColumns(config.visibleColumns());
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int width = m_model->column(c).width;
        horizontalHeader()->resizeSection(c, width > 0 ? width : DefaultColumnWidth);
    }
    buildDelegates();
    updateGeometries();
    viewport()->update();
}

const GridColumn& GridView::shownColumn(int column) const {
    return m_model->column(column);
}

int GridView::shownColumnOfField(const QString& field) const {
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (m_model->column(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString GridView::shownText(const QModelIndex& index) const {
    if (const auto* combo = qobject_cast<const ImageComboDelegate*>(m_delegates.value(index.column())))
        return combo->textOf(index.data(Qt::EditRole));
    return index.data(Qt::DisplayRole).toString();
}

QAbstractItemDelegate* GridView::delegateFor(const GridColumn& column) {
    switch (column.editor) {
    case EditorKind::Image:
        return new ImageDelegate(this);
    case EditorKind::CheckBox:
        return new CheckBoxDelegate(this);
    case EditorKind::ImageCombo: {
        auto* delegate = new ImageComboDelegate(this);
        delegate->setItems(m_imageComboItems.value(column.field.toLower()));
        return delegate;
    }
    case EditorKind::Currency:
    case EditorKind::Calculator:
        return new NumberDelegate(numberDecimals(column), this);
    case EditorKind::Popup:
        return new PopupDelegate(
            [this](PopupLineEdit* editor, const QModelIndex& index) { openPopup(editor, index); }, this);
    case EditorKind::Date:
        return new DateDelegate(this);
    case EditorKind::Combo: {
        auto* delegate = new ComboDelegate(this);
        delegate->setItems(m_comboItems.value(column.field.toLower()));
        return delegate;
    }
    case EditorKind::ProgressBar:
        return new ProgressBarDelegate(this);
    case EditorKind::Text:
        break;
    }
    return new TextDelegate(this);
}

void GridView::buildDelegates() {
    const QList<QAbstractItemDelegate*> old = std::exchange(m_delegates, {});
    for (int c = 0; c < old.size(); ++c)
        setItemDelegateForColumn(c, nullptr);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        m_delegates.append(delegateFor(m_model->column(c)));
        setItemDelegateForColumn(c, m_delegates.back());
    }
    qDeleteAll(old);
}

void GridView::setGridStyles(const GridStyles& styles) {
    m_styles = styles;
    m_model->setStyles(styles);
    applyStyle(this, styles.background, QPalette::Base, QPalette::Text);
    applyStyle(horizontalHeader(), styles.header, QPalette::Button, QPalette::ButtonText);
    applyStyle(m_indicator, styles.header, QPalette::Button, QPalette::ButtonText);
    applyStyle(m_footer, styles.footer, QPalette::Button, QPalette::ButtonText);
    QPalette palette = this->palette();
    if (styles.selection.background.isValid())
        palette.setColor(QPalette::Highlight, styles.selection.background);
    if (styles.selection.foreground.isValid())
        palette.setColor(QPalette::HighlightedText, styles.selection.foreground);
    setPalette(palette);
}

void GridView::setCellStyler(CellStyler styler) {
    m_model->setCellStyler(std::move(styler));
}

void GridView::setRowStyler(RowStyler styler) {
    m_model->setRowStyler(std::move(styler));
}

void GridView::setIndicatorPainter(IndicatorPainter painter) {
    m_indicator->setPainter(std::move(painter));
    m_footer->update();
    updateCorners();
}

void GridView::updateCorners() {
    for (QAbstractButton* corner : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        corner->update();
}

const IndicatorPainter& GridView::indicatorPainter() const {
    return m_indicator->painter();
}

void GridView::setNoDataText(const QString& text) {
    m_noDataText = text;
    viewport()->update();
}

void GridView::setEditable(bool editable) {
    m_model->setEditable(editable);
    setEditTriggers(editable ? DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed
                             : NoEditTriggers);
}

bool GridView::isEditable() const {
    return m_model->isEditable();
}

void GridView::setRowCheckBoxes(bool on) {
    m_indicator->setCheckBoxes(on);
    updateGeometries();
    updateCorners();
}

Qt::CheckState GridView::rowsTicked() const {
    const qsizetype ticked = selectionModel()->selectedRows().size();
    if (ticked == 0)
        return Qt::Unchecked;
    return ticked >= m_model->rowCount() ? Qt::Checked : Qt::PartiallyChecked;
}

void GridView::toggleAllRows() {
    if (m_model->rowCount() == 0)
        return;
    if (rowsTicked() == Qt::Checked) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex current = currentIndex();
    selectAll();
    if (current.isValid())
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

bool GridView::hasRowCheckBoxes() const {
    return m_indicator->hasCheckBoxes();
}

QList<int> GridView::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<int> GridView::selectedSourceRows() const {
    QList<int> rows;
    for (int row : selectedRows())
        if (m_model->sourceRow(row) >= 0)
            rows.append(m_model->sourceRow(row));
    return rows;
}

int GridView::sourceRow(int viewRow) const {
    return m_model->sourceRow(viewRow);
}

void GridView::clearSortOrder() {
    m_model->clearSort();
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void GridView::focusFirstRow() {
    setFocus();
    scrollToTop();
    if (m_model->rowCount() == 0 || m_model->columnCount() == 0)
        return;
    const QModelIndex first = m_model->index(0, 0);
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void GridView::setComboItems(const QString& field, const QStringList& items) {
    m_comboItems.insert(field.toLower(), items);
    const int column = shownColumnOfField(field);
    if (auto* delegate = qobject_cast<ComboDelegate*>(column < 0 ? nullptr : m_delegates.value(column)))
        delegate->setItems(items);
}

void GridView::setImageComboItems(const QString& field, const QList<ImageComboItem>& items) {
    m_imageComboItems.insert(field.toLower(), items);
    const int column = shownColumnOfField(field);
    if (auto* delegate = qobject_cast<ImageComboDelegate*>(column < 0 ? nullptr : m_delegates.value(column)))
        delegate->setItems(items);
    viewport()->update();
}

void GridView::setPopupPanel(int popupControl, QWidget* panel) {
    m_popupPanels.insert(popupControl, panel);
}

void GridView::openPopup(PopupLineEdit* editor, const QModelIndex& index) {
    QWidget* panel = m_popupPanels.value(m_model->column(index.column()).popupControl);
    if (!panel)
        return;
    m_popupEditor = editor;
    m_openPanel = panel;
    // The panel takes the focus; the editor stays open under it until the pick is written.
    editor->installEventFilter(this);
    panel->hide();
    panel->setParent(this, Qt::Popup);
    panel->move(editor->mapToGlobal(QPoint(0, editor->height())));
    panel->show();
    emit popupOpened(index.row(), m_model->column(index.column()).field, panel);
    if (panel->isVisible())
        focusPopupPanel(panel);
}

void GridView::closePopup() {
    if (m_openPanel)
        m_openPanel->hide();
    if (m_popupEditor) {
        m_popupEditor->setProperty(PickedProperty, true);
        closeEditor(m_popupEditor, QAbstractItemDelegate::NoHint);
    }
    m_openPanel = nullptr;
    m_popupEditor = nullptr;
}

void GridView::commitOpenEditor() {
    if (state() != EditingState)
        return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void GridView::editColumnAfter(const QString& field) {
    setFocus();
    const int row = currentIndex().row();
    const int column = shownColumnOfField(field);
    if (row < 0)
        return;
    if (column >= 0 && column + 1 < m_model->columnCount()) {
        const QModelIndex next = m_model->index(row, column + 1);
        setCurrentIndex(next);
        edit(next);
        return;
    }
    if (row + 1 < m_model->rowCount())
        setCurrentIndex(m_model->index(row + 1, std::max(0, currentIndex().column())));
}

int GridView::footerHeight() const {
    for (const GridColumn& column : m_model->columns())
        if (column.footer.isSet())
            return fontMetrics().height() + 8;
    return 0;
}

void GridView::setGroupField(const QString& field, Qt::SortOrder order) {
    m_model->setGroupField(field, order);
}

bool GridView::isGrouped() const {
    return m_model->isGrouped();
}

void GridView::setAllGroupsExpanded(bool expanded) {
    m_model->setAllGroupsExpanded(expanded);
}

void GridView::toggleGroup(int group) {
    const int column = std::max(0, currentIndex().column());
    m_model->setGroupExpanded(group, !m_model->isGroupExpanded(group));
    setCurrentIndex(m_model->index(m_model->groupRow(group), column));
}

// A group row's text runs over the columns up to the first one with a summary in the group row.
void GridView::spanGroupRows() {
    clearSpans();
    if (!m_model->isGrouped() || m_model->columnCount() < 2)
        return;
    int columns = 1;
    while (columns < m_model->columnCount() &&
           !(m_model->column(columns).groupSummary.isSet() &&
             m_model->column(columns).groupSummary.position == SummaryPosition::GroupRow))
        ++columns;
    if (columns < 2)
        return;
    for (int g = 0; g < m_model->groupCount(); ++g)
        setSpan(m_model->groupRow(g), 0, 1, columns);
}

void GridView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // The arrow at the start of a group row opens and closes the group.
    if (index.isValid() && event->button() == Qt::LeftButton &&
        m_model->rowKind(index.row()) == GridModel::RowKind::GroupHeader &&
        event->position().x() < columnViewportPosition(0) + fontMetrics().height() + 4) {
        toggleGroup(m_model->groupOfRow(index.row()));
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && m_model->rowKind(index.row()) == GridModel::RowKind::GroupHeader) {
        toggleGroup(m_model->groupOfRow(index.row()));
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void GridView::modelReset() {
    spanGroupRows();
    updateCorners();
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_footer->summariesChanged();
    // New rows of a shown grid fit their text before they are first painted, so they are painted once: the
    // view's own answer to each new row height (a timer that lays the rows out and paints them again) is
    // left out, the rows are laid out here and painted whole anyway.
    // A hidden grid fits its rows when it is shown.
    if (isVisible()) {
        const QSignalBlocker quiet(m_indicator);
        if (fitVisibleRows())
            updateGeometries();
    }
}

void GridView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (m_model->rowCount() > 0) {
        drawCurrentCell();
        return;
    }
    QPainter painter(viewport());
    // A grid without rows has no cell to frame: with the focus it frames its rows' room, so that the keys
    // are seen to be on it.
    if (hasFocus())
        DrawFocusFrame(painter, viewport()->rect().adjusted(0, 0, 0, -footerHeight()), this);
    if (m_noDataText.isEmpty())
        return;
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(0, 0, 0, -footerHeight()),
                     Qt::AlignCenter | Qt::TextWordWrap, m_noDataText);
}

// A grid the operator types into frames its current cell while it has the focus, however the focus came
// (the style frames it only after a Tab): the row's colour alone does not say which cell the keys edit.
void GridView::drawCurrentCell() {
    const QModelIndex current = currentIndex();
    if (!isEditable() || !hasFocus() || !current.isValid() || state() == EditingState)
        return;
    const QRect cell = visualRect(current);
    if (cell.isEmpty())
        return;
    QPainter painter(viewport());
    DrawFocusFrame(painter, cell, this);
}

void GridView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    if (m_model->rowCount() == 0)
        viewport()->update();
}

void GridView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    if (m_model->rowCount() == 0)
        viewport()->update();
}

// A hidden grid fits no rows (it has none shown); it fits the shown ones when it is shown.
void GridView::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    scheduleRowFit();
}

void GridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    placeFooter();
    scheduleRowFit();
}

void GridView::updateGeometries() {
    // The view sets a range without the footer first: the scroll bar repaints only for a change of ours, and
    // the rows scrolled into the footer's room stay where they were (the view's range would clamp them back).
    const int scrolled = m_verticalBar->value();
    m_verticalBar->hold();
    QTableView::updateGeometries();
    // The footer lies over the bottom of the viewport; the last rows can scroll out from under it.
    const int needed = std::max(0, m_indicator->length() + footerHeight() - viewport()->height());
    m_verticalBar->setRange(0, needed);
    if (m_verticalBar->value() != std::min(scrolled, needed))
        m_verticalBar->setValue(std::min(scrolled, needed));
    m_verticalBar->release();
    placeFooter();
}

void GridView::placeFooter() {
    const int height = footerHeight();
    m_footer->setVisible(height > 0);
    if (height == 0)
        return;
    const QRect area = viewport()->geometry();
    m_footer->setGeometry(frameWidth(), area.bottom() - height + 1, area.right() - frameWidth() + 1, height);
    // Raised only when a widget stacked above it covers it: the scroll bars, which the view raises on
    // every layout, lie beside it, and each raise repaints what lies under the raised widget.
    const QObjectList& siblings = children();
    for (qsizetype i = siblings.indexOf(m_footer) + 1; i < siblings.size(); ++i) {
        const auto* above = qobject_cast<const QWidget*>(siblings[i]);
        if (above && !above->isHidden() && above->geometry().intersects(m_footer->geometry())) {
            m_footer->raise();
            return;
        }
    }
}

void GridView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    m_footer->update();
    if (dy != 0)
        scheduleRowFit();
}

// The first current cell of a grid the operator types into is one that takes typing: a row entered on a
// read-only cell (a name beside its value) would lose the keys typed there without a word. A click keeps the
// cell clicked.
void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (previous.isValid() || !current.isValid() || !isEditable() || (current.flags() & Qt::ItemIsEditable) ||
        QApplication::mouseButtons() != Qt::NoButton)
        return;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int column = horizontalHeader()->logicalIndex(c);
        const QModelIndex cell = m_model->index(current.row(), column);
        if (!isColumnHidden(column) && (cell.flags() & Qt::ItemIsEditable)) {
            selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
            return;
        }
    }
}

// The view counts the rows under the footer as shown; a cell scrolled to comes out above it, its top kept in
// sight where it is taller than the room above the footer.
void GridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // A row just added is laid out first, so that the scroll range reaches it.
    executeDelayedItemsLayout();
    QTableView::scrollTo(index, hint);
    const int band = footerHeight();
    if (band == 0 || !index.isValid() || m_model->rowCount() == 0)
        return;
    const QRect cell = visualRect(index);
    const int room = viewport()->height() - band;
    int shift = std::max(0, cell.bottom() + 1 - room);
    shift = std::min(shift, std::max(0, cell.top()));
    if (shift > 0)
        m_verticalBar->setValue(m_verticalBar->value() + shift);
}

void GridView::keyPressEvent(QKeyEvent* event) {
    const int row = currentIndex().row();
    if (m_model->rowKind(row) == GridModel::RowKind::GroupHeader) {
        const int group = m_model->groupOfRow(row);
        const bool expanded = m_model->isGroupExpanded(group);
        const int key = event->key();
        if ((key == Qt::Key_Plus || key == Qt::Key_Right) && !expanded)
            return toggleGroup(group);
        if ((key == Qt::Key_Minus || key == Qt::Key_Left) && expanded)
            return toggleGroup(group);
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (m_enterMovesNext && enter && state() != EditingState) {
        const QModelIndex next = moveCursor(MoveNext, event->modifiers());
        if (next.isValid())
            setCurrentIndex(next);
        return;
    }
    if (enter && state() != EditingState && currentIndex().isValid() &&
        m_model->rowKind(row) != GridModel::RowKind::GroupHeader &&
        isSignalConnected(QMetaMethod::fromSignal(&GridView::rowChosen))) {
        emit rowChosen();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (m_enterMovesNext && hint == QAbstractItemDelegate::SubmitModelCache)
        hint = QAbstractItemDelegate::EditNextItem;
    QTableView::closeEditor(editor, hint);
    if (!isEditing())
        emit editingEnded();
}

void GridView::scheduleRowFit() {
    scheduleRowsFit(0, INT_MAX);
}

void GridView::scheduleChangedRowsFit(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    scheduleRowsFit(topLeft.isValid() ? topLeft.row() : 0,
                    bottomRight.isValid() ? bottomRight.row() : INT_MAX);
}

void GridView::scheduleRowsFit(int from, int to) {
    m_fitFrom = std::min(m_fitFrom, from);
    m_fitTo = std::max(m_fitTo, to);
    if (m_rowFitPending)
        return;
    m_rowFitPending = true;
    QTimer::singleShot(0, this, [this] {
        m_rowFitPending = false;
        fitVisibleRows(std::exchange(m_fitFrom, INT_MAX), std::exchange(m_fitTo, -1));
    });
}

// As the table view measures a cell for its row's height.
int GridView::cellHeightHint(const QModelIndex& index) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    if (wordWrap()) {
        option.rect =
            QRect(columnViewportPosition(index.column()), rowViewportPosition(index.row()),
                  columnWidth(index.column()) - (showGrid() ? 1 : 0), std::max(1, rowHeight(index.row())));
    }
    return itemDelegateForIndex(index)->sizeHint(option, index).height();
}

// The height a data row needs. A cell of one line of plain text that fits its column needs what any such
// cell needs: the delegates measure one of them for the view's font, the others are only checked to fit;
// every other cell is measured. Null when a cell holds a widget: the row is then measured whole.
std::optional<int> GridView::dataRowHeightHint(int row) {
    if (m_oneLineFont != font() || m_oneLineWrap != wordWrap() || m_oneLineStyle != style()) {
        m_oneLineHeight = -1;
        m_textWidths.clear();
        m_boldTextWidths.clear();
        m_cellHeights.clear();
    }
    // Rows repeat their values (dates, names, states): each text is shaped once for the view's font.
    if (m_textWidths.size() > 20000)
        m_textWidths.clear();
    if (m_boldTextWidths.size() > 20000)
        m_boldTextWidths.clear();
    if (m_cellHeights.size() > 20000)
        m_cellHeights.clear();
    const QHeaderView* header = horizontalHeader();
    const int left = std::max(0, header->visualIndexAt(0));
    int right = header->visualIndexAt(viewport()->width());
    if (right < 0)
        right = m_model->columnCount() - 1;
    const QFontMetrics metrics = fontMetrics();
    std::optional<QFontMetrics> styledMetrics;
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    int hint = 0;
    for (int visual = left; visual <= right; ++visual) {
        const int column = header->logicalIndex(visual);
        if (column < 0 || header->isSectionHidden(column))
            continue;
        const QModelIndex index = m_model->index(row, column);
        if (indexWidget(index))
            return std::nullopt;
        // The cell's text and font from one read of its value.
        std::array<QModelRoleData, 2> shown{QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::FontRole)};
        m_model->multiData(index, shown);
        const QString text = shown[0].data().toString();
        const QVariant& styled = shown[1].data();
        if (isPlainTextKind(m_model->column(column).editor)) {
            if (text.isEmpty())
                continue;
            // A styled cell is bold: the same font's line, only wider.
            if (styled.isValid() && !styledMetrics)
                styledMetrics.emplace(qvariant_cast<QFont>(styled).resolve(font()));
            const bool oneLine = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
                                 !text.contains(QChar::LineSeparator) &&
                                 !text.contains(QChar::ParagraphSeparator);
            const int room = columnWidth(column) - (showGrid() ? 1 : 0) - margins;
            const auto width = [&] {
                QHash<QString, int>& widths = styled.isValid() ? m_boldTextWidths : m_textWidths;
                auto known = widths.constFind(text);
                if (known == widths.cend())
                    known = widths.insert(
                        text, (styled.isValid() ? *styledMetrics : metrics).horizontalAdvance(text));
                return *known;
            };
            if (oneLine && width() <= room) {
                if (m_oneLineHeight < 0 && !styled.isValid()) {
                    m_oneLineHeight = cellHeightHint(index);
                    m_oneLineFont = font();
                    m_oneLineWrap = wordWrap();
                    m_oneLineStyle = style();
                }
                if (m_oneLineHeight >= 0) {
                    hint = std::max(hint, m_oneLineHeight);
                    continue;
                }
            }
        }
        // Measured once per column, width and shown value: a state or a ticked box repeats down the rows.
        const QVariant check = m_model->data(index, Qt::CheckStateRole);
        const QString key = QString::number(column) + QLatin1Char('|') +
                            QString::number(columnWidth(column)) + QLatin1Char('|') +
                            (check.isValid() ? QString::number(check.toInt()) : QString()) +
                            QLatin1Char('|') + (styled.isValid() ? u'b' : u'-') + text;
        auto known = m_cellHeights.constFind(key);
        if (known == m_cellHeights.cend())
            known = m_cellHeights.insert(key, cellHeightHint(index));
        hint = std::max(hint, *known);
    }
    return showGrid() ? hint + 1 : hint;
}

bool GridView::fitVisibleRows(int from, int to) {
    const int rows = m_model->rowCount();
    if (rows == 0 || m_model->columnCount() == 0 || !isVisible())
        return false;
    bool resized = false;
    const int first = std::max({0, rowAt(0), from});
    const int lastVisible = rowAt(viewport()->height() - 1);
    const int last = std::min(lastVisible < 0 ? rows - 1 : lastVisible, to);
    for (int row = first; row <= last; ++row) {
        std::optional<int> hint;
        if (m_model->rowKind(row) == GridModel::RowKind::Data)
            hint = dataRowHeightHint(row);
        const int height = std::max(m_indicator->defaultSectionSize(), hint ? *hint : sizeHintForRow(row));
        if (m_indicator->sectionSize(row) != height) {
            m_indicator->resizeSection(row, height);
            resized = true;
        }
    }
    return resized;
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
    // An editor whose panel is open, or that its panel's pick has closed, keeps its text to itself.
    if (event->type() == QEvent::FocusOut && watched->property(PickedProperty).toBool())
        return true;
    if (event->type() == QEvent::FocusOut && watched == m_popupEditor && m_openPanel &&
        m_openPanel->isVisible())
        return true;
    if (event->type() == QEvent::Paint && qobject_cast<QAbstractButton*>(watched)) {
        paintCorner(static_cast<QWidget*>(watched));
        return true;
    }
    // With check boxes the header's click is its check box's.
    if (hasRowCheckBoxes() && qobject_cast<QAbstractButton*>(watched) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        toggleAllRows();
        return true;
    }
    if (hasRowCheckBoxes() && qobject_cast<QAbstractButton*>(watched) &&
        event->type() == QEvent::MouseButtonRelease)
        return true;
    return QTableView::eventFilter(watched, event);
}

void GridView::paintCorner(QWidget* corner) {
    QPainter painter(corner);
    const IndicatorCell cell{IndicatorCell::Kind::Header,
                             corner->rect(),
                             -1,
                             false,
                             m_model->rowCount() > 0,
                             m_indicator->palette().color(QPalette::Button)};
    if (!indicatorPainter() || !indicatorPainter()(painter, cell)) {
        QStyleOptionHeader option;
        option.initFrom(corner);
        option.rect = corner->rect();
        style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
    }
    if (!hasRowCheckBoxes())
        return;
    const Qt::CheckState ticked = rowsTicked();
    QStyleOptionButton box;
    box.rect = m_indicator->checkBoxRect(corner->rect());
    box.state = QStyle::State_Enabled | (ticked == Qt::Checked            ? QStyle::State_On
                                         : ticked == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                          : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, corner);
}

} // namespace ui
