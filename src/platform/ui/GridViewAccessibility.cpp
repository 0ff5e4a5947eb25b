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
    QList<int> columns;
    const QHeaderView* header = view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !view->isColumnHidden(logical))
            columns << logical;
    }
    return columns;
}

QModelIndex cellIndex(const GridView* view, int row, int column) {
    const QList<int> columns = shownColumns(view);
    if (!view->model() || row < 0 || column < 0 || column >= columns.size())
        return {};
    return view->model()->index(row, columns[column], view->rootIndex());
}

class CellInterface : public QAccessibleInterface,
                      public QAccessibleTableCellInterface,
                      public QAccessibleActionInterface {
public:
    CellInterface(GridView* view, const QModelIndex& index) : m_view(view), m_index(index) {}

    const QPersistentModelIndex& index() const { return m_index; }

    bool isValid() const override { return m_view && m_index.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
        case QAccessible::Value:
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
        s.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
        s.active = m_view->currentIndex() == m_index;
        s.invisible = !m_view->viewport()->rect().intersects(m_view->visualRect(m_index));
        s.offscreen = s.invisible;
        const Qt::ItemFlags flags = m_index.flags();
        s.editable = flags.testFlag(Qt::ItemIsEditable);
        if (flags.testFlag(Qt::ItemIsUserCheckable)) {
            s.checkable = true;
            s.checked = m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        return s;
    }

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
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override {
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
        if (name == showMenuAction())
            OpenContextMenu(m_view);
    }

private:
    QPointer<GridView> m_view;
    QPersistentModelIndex m_index;
};

class GridInterface : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridInterface(GridView* view) : QAccessibleWidget(view, QAccessible::Table) {}
    ~GridInterface() override { forgetCells(); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The cells are the children, row by row.
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface* child(int index) const override {
        const int columns = columnCount();
        return index < 0 || columns == 0 ? nullptr : cellAt(index / columns, index % columns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || child->role() != QAccessible::Cell)
            return -1;
        auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        if (!cell || cell->table() != this)
            return -1;
        return cell->rowIndex() * columnCount() + cell->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(at);
        if (!index.isValid())
            return QAccessibleWidget::childAt(x, y);
        return cellAt(index.row(), int(shownColumns(view()).indexOf(index.column())));
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = view()->currentIndex();
        if (!view()->hasFocus() || !current.isValid())
            return nullptr;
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
        const QModelIndex index = cellIndex(view(), row, column);
        if (!index.isValid())
            return nullptr;
        const QPair<int, int> key(row, index.column());
        if (const QAccessible::Id id = m_cells.value(key)) {
            auto* kept = static_cast<CellInterface*>(QAccessible::accessibleInterface(id));
            if (kept && kept->index() == index)
                return kept;
            m_cells.remove(key);
            if (kept)
                QAccessible::deleteAccessibleInterface(id);
        }
        auto* cell = new CellInterface(view(), index);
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
    bool selectRow(int row) override { return selectLine(cellIndex(view(), row, 0), rowFlags(), true); }
    bool selectColumn(int column) override {
        return selectLine(cellIndex(view(), 0, column), QItemSelectionModel::Columns, true);
    }
    bool unselectRow(int row) override { return selectLine(cellIndex(view(), row, 0), rowFlags(), false); }
    bool unselectColumn(int column) override {
        return selectLine(cellIndex(view(), 0, column), QItemSelectionModel::Columns, false);
    }
    void modelChange(QAccessibleTableModelChangeEvent*) override { forgetCells(); }

private:
    GridView* view() const { return static_cast<GridView*>(widget()); }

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
        if (select && view()->selectionMode() == QAbstractItemView::SingleSelection)
            selection->clearSelection();
        selection->select(index,
                          line | (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect));
        return true;
    }
    void forgetCells() {
        for (const QAccessible::Id id : std::as_const(m_cells))
            if (QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

    mutable QHash<QPair<int, int>, QAccessible::Id> m_cells; // (row, logical column) -> its cell
};

QAccessibleInterface* gridViewFactory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<GridView*>(object))
        return new GridInterface(view);
    return nullptr;
}

} // namespace

void InstallGridViewAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(gridViewFactory);
        return true;
    }();
    (void)installed;
}

} // namespace ui
