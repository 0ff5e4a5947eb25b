/*
 * Lets assistive technology read and operate a GridView through Qt's accessibility interfaces. A
 * factory gives a view one table object, which creates the objects for cells and headers on
 * demand, registers them with QAccessible and keeps their ids, so that asking again yields the
 * same object until a model change or the table object's end drops it. Two column numberings meet
 * here: the table methods count shown columns in visual order, while child numbers, header
 * sections, caches and the selection model use the model's logical columns. A number must be
 * translated before it passes from one to the other.
 */
#include "platform/ui/GridViewAccessibility.h"

#include "platform/ui/GridView.h"
#include "platform/ui/KeyboardContextMenu.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <algorithm>

namespace ui {

namespace {

// The shown columns of the view, logical numbers in their shown order.
QList<int> shownColumns(const GridView* view) {
    // The place in this list is the column number that assistive technology sees. With columns
    // dragged into the order 2, 0, 1 and column 0 hidden the list is {2, 1}, so table column 0 is
    // logical column 2.
    QList<int> columns;
    const QHeaderView* header = view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !view->isColumnHidden(logical))
            columns << logical;
    }
    return columns;
}

// Translates table coordinates to a model index. Callers pass the result of indexOf() straight in,
// so -1 for a column that is not shown must end here as an invalid index. The row's upper end is
// left to the model's index().
QModelIndex cellIndex(const GridView* view, int row, int column) {
    const QList<int> columns = shownColumns(view);
    if (!view->model() || row < 0 || column < 0 || column >= columns.size())
        return {};
    return view->model()->index(row, columns[column], view->rootIndex());
}

// The children are laid out as Qt's own table lays them out, so that the view's own focus and selection
// events name the right child: a first row of header cells under a corner, then one row per model row that
// starts with its row header; each row holds every column of the model, hidden ones too (shown invisible).
int childColumns(const GridView* view) {
    // The added one is the column of row headers. Without a model the result is 1 and childCount()
    // is 1 as well: the corner alone.
    return (view->model() ? view->model()->columnCount(view->rootIndex()) : 0) + 1;
}

// An element of the grid without children of its own: a cell or a header cell.
class GridLeaf : public QAccessibleInterface {
public:
    explicit GridLeaf(GridView* view) : m_view(view) {}

    // No QObject stands behind a cell or a header, so Qt cannot look one up by object; the grid
    // registers each of them itself and finds it again by id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    // Qt returns the interface it already keeps for the view, which is why indexOfChild() can
    // compare this pointer with itself.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    // Turns null when the view is destroyed, so an element that outlives its view reports itself
    // invalid and answers with empty values.
    QPointer<GridView> m_view;
};

// A column's header, a row's header, or the corner above the row headers (section -1).
class HeaderInterface : public GridLeaf {
public:
    HeaderInterface(GridView* view, int section, Qt::Orientation orientation)
        : GridLeaf(view), m_section(section), m_orientation(orientation) {}

    int section() const { return m_section; }
    Qt::Orientation orientation() const { return m_orientation; }

    // The test of m_view must come first, since header() dereferences it. The other methods reach
    // the header only after this check.
    bool isValid() const override { return m_view && header(); }

    QAccessible::Role role() const override {
        // The corner has a role and a state, but its text and rectangle are empty because no
        // header section belongs to it.
        if (m_section < 0)
            return QAccessible::Button;
        return m_orientation == Qt::Horizontal ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }

    QString text(QAccessible::Text t) const override {
        const QAbstractItemModel* model = isValid() && m_section >= 0 ? m_view->model() : nullptr;
        if (!model)
            return {};
        if (t == QAccessible::Name) {
            // The model may give a header a spoken name apart from its caption; the caption serves
            // when that name is empty.
            const QString spoken =
                model->headerData(m_section, m_orientation, Qt::AccessibleTextRole).toString();
            return spoken.isEmpty() ? model->headerData(m_section, m_orientation).toString() : spoken;
        }
        if (t == QAccessible::Description)
            return model->headerData(m_section, m_orientation, Qt::AccessibleDescriptionRole).toString();
        return {};
    }

    QRect rect() const override {
        const QHeaderView* h = isValid() ? header() : nullptr;
        if (!h || m_section < 0)
            return {};
        // The position already takes scrolling into account and may be negative. A column at 120
        // with width 80 in a header 24 high gives the local rectangle (120, 0, 80, 24), which is
        // then moved to screen coordinates.
        const int at = h->sectionViewportPosition(m_section);
        const int size = h->sectionSize(m_section);
        const QRect r = m_orientation == Qt::Horizontal ? QRect(at, 0, size, h->height())
                                                        : QRect(0, at, h->width(), size);
        return QRect(h->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        const QHeaderView* h = isValid() ? header() : nullptr;
        if (!h)
            return s;
        if (m_section >= 0) {
            const int at = h->sectionViewportPosition(m_section);
            const int extent =
                m_orientation == Qt::Horizontal ? h->viewport()->width() : h->viewport()->height();
            // A section counts as invisible only when no part of it shows. With size 80, a
            // position of -90 ends at -10 and is invisible, while -50 ends at 30 and is still
            // visible.
            s.invisible =
                h->isSectionHidden(m_section) || at + h->sectionSize(m_section) <= 0 || at >= extent;
        }
        // A hidden header hides all its sections. For the corner this is the only test, as it
        // skips the block above.
        s.invisible = s.invisible || h->isHidden();
        s.offscreen = s.invisible;
        return s;
    }

private:
    QHeaderView* header() const {
        return m_orientation == Qt::Horizontal ? m_view->horizontalHeader() : m_view->verticalHeader();
    }

    int m_section;
    Qt::Orientation m_orientation;
};

// A cell of the grid that answers from the view and the model at the moment it is asked and stores
// no text or state. Once its index is invalid, its text, rectangle and state are empty and its
// actions do nothing.
class CellInterface : public GridLeaf,
                      public QAccessibleTableCellInterface,
                      public QAccessibleActionInterface {
public:
    CellInterface(GridView* view, const QModelIndex& index) : GridLeaf(view), m_index(index) {}

    const QPersistentModelIndex& index() const { return m_index; }

    bool isValid() const override { return m_view && m_index.isValid(); }
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
        case QAccessible::Value:
            // Name and value both come from the view's shown text, so a cell in an image combo
            // column is read by its entry's text and not by the stored value.
            return m_view->shownText(m_index);
        case QAccessible::Description:
            return m_index.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect cell = m_view->visualRect(m_index);
        return QRect(m_view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.selectable = m_view->selectionMode() != QAbstractItemView::NoSelection;
        s.selected = isSelected();
        s.focusable = true;
        // Focused needs the keyboard focus on the view itself; active stays with the current cell
        // while the focus is elsewhere.
        s.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
        s.active = m_view->currentIndex() == m_index;
        // A cell that shows in part counts as visible. A cell in a hidden column has an empty
        // rectangle, which intersects nothing, and so is invisible.
        s.invisible = !m_view->viewport()->rect().intersects(m_view->visualRect(m_index));
        s.offscreen = s.invisible;
        const Qt::ItemFlags flags = m_index.flags();
        s.editable = flags.testFlag(Qt::ItemIsEditable);
        if (flags.testFlag(Qt::ItemIsUserCheckable)) {
            s.checkable = true;
            // A partly checked cell is reported as not checked.
            s.checked = m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        return s;
    }

    // The result travels as a void pointer, so each base must be cast to explicitly: the bases lie
    // at different addresses within the object, and a plain this would be read as the wrong
    // interface.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // The cell in the table.
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override {
        // The position among the shown columns, not the model's number: with logical column 1
        // hidden and the rest in natural order, logical column 3 is table column 2. A hidden
        // column gives -1.
        return isValid() ? int(shownColumns(m_view).indexOf(m_index.column())) : -1;
    }
    int rowIndex() const override { return isValid() ? m_index.row() : -1; }
    bool isSelected() const override {
        return isValid() && m_view->selectionModel() && m_view->selectionModel()->isSelected(m_index);
    }
    QAccessibleInterface* table() const override { return parent(); }

    // Moving to the cell, and its menu.
    QStringList actionNames() const override { return {setFocusAction(), showMenuAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        if (!isValid() || (name != setFocusAction() && name != showMenuAction()))
            return;
        // The focus first: a view may choose its own cell when it takes the focus.
        m_view->setFocus(Qt::OtherFocusReason);
        m_view->setCurrentIndex(m_index);
        m_view->scrollTo(m_index);
        // The menu comes last because it opens at the view's current cell, which has to be this
        // one by then.
        if (name == showMenuAction())
            OpenContextMenu(m_view);
    }

private:
    // Persistent, so the object follows its cell when rows are inserted or removed around it and
    // turns invalid when the cell itself goes. cellOf() relies on this to notice that a kept
    // object has moved.
    QPersistentModelIndex m_index;
};

// Offers the grid in two ways: as numbered children through child() and indexOfChild(), and as a
// table of shown columns through cellAt(). Both end in cellOf() and headerAt(), so a cell reached
// either way is the same object.
class GridInterface : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridInterface(GridView* view) : QAccessibleWidget(view, QAccessible::Table) {}
    ~GridInterface() override { forgetCells(); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The name of the window the table stands in, unless it is named itself.
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !view()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        // The nearest ancestor with a title wins; if none has one, the name stays empty.
        for (const QWidget* w = view()->parentWidget(); w; w = w->parentWidget())
            if (!w->windowTitle().isEmpty())
                return w->windowTitle();
        return {};
    }

    // The children, row by row as Qt's table has them (childColumns).
    int childCount() const override { return (rowCount() + 1) * childColumns(view()); }
    // The inverse of indexOfChild(). With 4 model columns a row holds 5 children: index 0 is the
    // corner, 3 the header of logical column 2, 5 the header of row 0, and 12 the cell at row 1,
    // logical column 1 (12 / 5 - 1 and 12 % 5 - 1).
    QAccessibleInterface* child(int index) const override {
        const int columns = childColumns(view());
        if (index < 0 || index >= childCount())
            return nullptr;
        const int row = index / columns - 1;
        const int column = index % columns - 1;
        if (row < 0)
            return headerAt(column, Qt::Horizontal);
        if (column < 0)
            return headerAt(row, Qt::Vertical);
        return cellOf(view()->model()->index(row, column, view()->rootIndex()));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // An element of another grid has another parent and is no child here.
        if (!child || child->parent() != this)
            return -1;
        const int columns = childColumns(view());
        if (auto* header = dynamic_cast<const HeaderInterface*>(child)) {
            if (header->section() < 0)
                return 0;
            return header->orientation() == Qt::Horizontal ? header->section() + 1
                                                           : (header->section() + 1) * columns;
        }
        // With 4 model columns the cell at row 1, column 1 gives (1 + 1) * 5 + 1 + 1 = 12, the
        // number child() takes apart again.
        if (auto* cell = dynamic_cast<const CellInterface*>(child); cell && cell->isValid())
            return (cell->index().row() + 1) * columns + cell->index().column() + 1;
        return -1;
    }
    // A column's or a row's header, or the corner for section -1.
    QAccessibleInterface* headerAt(int section, Qt::Orientation orientation) const {
        const QPair<int, int> key(orientation, section);
        // A missing key yields 0, which is no registered id. An id whose interface QAccessible has
        // already dropped also falls through and is replaced. Unlike a cell, a kept header needs
        // no comparison: it holds only a section number and reads whatever that section is now.
        if (const QAccessible::Id id = m_headers.value(key))
            if (QAccessibleInterface* kept = QAccessible::accessibleInterface(id))
                return kept;
        auto* header = new HeaderInterface(view(), section, orientation);
        m_headers.insert(key, QAccessible::registerAccessibleInterface(header));
        return header;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QHeaderView* columns = view()->horizontalHeader();
        // The point comes in screen coordinates, and the header and the rows have viewports of
        // their own, so it is mapped for each in turn. The column header is tried first.
        if (const QPoint in = columns->viewport()->mapFromGlobal(QPoint(x, y));
            columns->isVisible() && columns->viewport()->rect().contains(in))
            if (const int section = columns->logicalIndexAt(in); section >= 0)
                return headerAt(section, Qt::Horizontal);
        const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(at);
        if (!index.isValid())
            return QAccessibleWidget::childAt(x, y);
        // indexAt() names a logical column while cellAt() expects a shown position, hence the
        // translation.
        return cellAt(index.row(), int(shownColumns(view()).indexOf(index.column())));
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = view()->currentIndex();
        if (!view()->hasFocus() || !current.isValid())
            return nullptr;
        // A current cell in a hidden column has the position -1 and so yields no focus child.
        return cellAt(current.row(), int(shownColumns(view()).indexOf(current.column())));
    }

    // The table's menu opens at its current cell.
    QStringList actionNames() const override {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction())
            OpenContextMenu(view());
        else
            QAccessibleWidget::doAction(name);
    }

    // The table.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Differs from the children per row when columns are hidden: with 4 model columns and one
    // hidden this is 3, while childColumns() is 5.
    int columnCount() const override { return int(shownColumns(view()).size()); }
    int rowCount() const override {
        return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0;
    }
    QString columnDescription(int column) const override {
        const QList<int> columns = shownColumns(view());
        if (column < 0 || column >= columns.size() || !view()->model())
            return {};
        return view()->model()->headerData(columns[column], Qt::Horizontal).toString();
    }
    QString rowDescription(int row) const override {
        return view()->model() ? view()->model()->headerData(row, Qt::Vertical).toString() : QString();
    }
    QAccessibleInterface* cellAt(int row, int column) const override {
        return cellOf(cellIndex(view(), row, column));
    }
    // The cell of the model index, kept while it names the same cell.
    QAccessibleInterface* cellOf(const QModelIndex& index) const {
        if (!index.isValid())
            return nullptr;
        const QPair<int, int> key(index.row(), index.column());
        if (const QAccessible::Id id = m_cells.value(key)) {
            // The cast rests on m_cells holding ids of CellInterface objects only.
            auto* kept = static_cast<CellInterface*>(QAccessible::accessibleInterface(id));
            // If a row is inserted above row 2, the object kept under row 2 now points at row 3. A
            // request for row 2 finds the mismatch, deletes that object and makes a new one.
            if (kept && kept->index() == index)
                return kept;
            m_cells.remove(key);
            if (kept)
                QAccessible::deleteAccessibleInterface(id);
        }
        auto* cell = new CellInterface(view(), index);
        // Registering hands the object to QAccessible, which owns it until
        // deleteAccessibleInterface() is called with its id.
        m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    int selectedCellCount() const override { return int(selectedIndexes().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        const QList<int> columns = shownColumns(view());
        for (const QModelIndex& index : selectedIndexes())
            if (QAccessibleInterface* cell = cellAt(index.row(), int(columns.indexOf(index.column()))))
                cells << cell;
        return cells;
    }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedColumns() const override {
        QList<int> selected;
        for (int c = 0; c < columnCount(); ++c)
            if (isColumnSelected(c))
                selected << c;
        return selected;
    }
    QList<int> selectedRows() const override {
        QList<int> selected;
        if (const QItemSelectionModel* selection = view()->selectionModel())
            for (const QModelIndex& index : selection->selectedRows())
                selected << index.row();
        // The selection model lists rows by its selection ranges, not by position: row 5 selected
        // before row 2 may come first, and sorting gives 2, 5.
        std::sort(selected.begin(), selected.end());
        return selected;
    }
    bool isColumnSelected(int column) const override {
        const QList<int> columns = shownColumns(view());
        return column >= 0 && column < columns.size() && view()->selectionModel() &&
               view()->selectionModel()->isColumnSelected(columns[column], view()->rootIndex());
    }
    bool isRowSelected(int row) const override {
        return view()->selectionModel() && view()->selectionModel()->isRowSelected(row, view()->rootIndex());
    }
    // The first shown cell serves as a handle, and the Rows flag widens the selection to the whole
    // row. With no column shown there is no handle and the result is false.
    bool selectRow(int row) override { return selectLine(cellIndex(view(), row, 0), rowFlags(), true); }
    // The handle is the column's cell in row 0, so a grid without rows returns false.
    bool selectColumn(int column) override {
        return selectLine(cellIndex(view(), 0, column), QItemSelectionModel::Columns, true);
    }
    bool unselectRow(int row) override { return selectLine(cellIndex(view(), row, 0), rowFlags(), false); }
    bool unselectColumn(int column) override {
        return selectLine(cellIndex(view(), 0, column), QItemSelectionModel::Columns, false);
    }
    // Drops headers as well as cells, whatever the change was. Pointers handed out earlier are
    // dead afterwards; callers have to ask for the elements again.
    void modelChange(QAccessibleTableModelChangeEvent*) override { forgetCells(); }

private:
    // The cast holds because the constructor accepts nothing but a GridView.
    GridView* view() const { return static_cast<GridView*>(widget()); }

    // Selecting a row also selects its cells in hidden columns. Leaving those out keeps the count
    // in step with the table's columns: a selected row of 4 columns with one hidden counts 3
    // cells.
    QModelIndexList selectedIndexes() const {
        QModelIndexList shown;
        if (const QItemSelectionModel* selection = view()->selectionModel())
            for (const QModelIndex& index : selection->selectedIndexes())
                if (!view()->isColumnHidden(index.column()))
                    shown << index;
        return shown;
    }
    static QItemSelectionModel::SelectionFlags rowFlags() { return QItemSelectionModel::Rows; }
    bool selectLine(const QModelIndex& index, QItemSelectionModel::SelectionFlags line, bool select) {
        QItemSelectionModel* selection = view()->selectionModel();
        if (!index.isValid() || !selection || view()->selectionMode() == QAbstractItemView::NoSelection)
            return false;
        // The selection model does not know the view's selection mode, so the old selection must
        // be cleared here or a second row would be added to it. The current cell is not moved.
        if (select && view()->selectionMode() == QAbstractItemView::SingleSelection)
            selection->clearSelection();
        selection->select(index,
                          line | (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect));
        return true;
    }
    // Also runs from the destructor, when the view may be going away, so it works from the ids
    // alone and does not touch the view. Ids that QAccessible no longer knows are skipped.
    void forgetCells() {
        for (const auto* kept : {&m_cells, &m_headers})
            for (const QAccessible::Id id : *kept)
                if (QAccessible::accessibleInterface(id))
                    QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
        m_headers.clear();
    }

    // Mutable because Qt's lookup methods are const, yet they fill these caches.
    mutable QHash<QPair<int, int>, QAccessible::Id> m_cells;   // (row, logical column) -> its cell
    mutable QHash<QPair<int, int>, QAccessible::Id> m_headers; // (orientation, section) -> its header
};

// Null for a null view, and also when the view's interface is of another type, so callers must
// check the result.
GridInterface* gridOf(GridView* view) {
    return view ? dynamic_cast<GridInterface*>(QAccessible::queryAccessibleInterface(view)) : nullptr;
}

QList<QAccessibleInterface*> CellInterface::columnHeaderCells() const {
    GridInterface* grid = isValid() ? gridOf(m_view) : nullptr;
    if (!grid)
        return {};
    // Asking the grid returns the same header object that child() gives. The logical column is
    // passed untranslated because headerAt() counts sections.
    return {grid->headerAt(m_index.column(), Qt::Horizontal)};
}

QList<QAccessibleInterface*> CellInterface::rowHeaderCells() const {
    GridInterface* grid = isValid() ? gridOf(m_view) : nullptr;
    if (!grid)
        return {};
    return {grid->headerAt(m_index.row(), Qt::Vertical)};
}

// Goes by the object's type and ignores the class name, so classes derived from GridView are
// served too. Null tells Qt to go on looking for another factory; a returned interface belongs to
// QAccessible.
QAccessibleInterface* gridViewFactory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<GridView*>(object))
        return new GridInterface(view);
    return nullptr;
}

} // namespace

// Call this before anything asks for a grid's interface: QAccessible keeps the first interface
// made for an object, so a view queried earlier would stay with Qt's own table. The static's
// initializer runs on the first call only, so further calls change nothing.
void InstallGridViewAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(gridViewFactory);
        return true;
    }();
    (void)installed;
}

} // namespace ui
