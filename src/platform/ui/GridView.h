#pragma once

#include "platform/ui/GridColumnConfig.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/ImageComboDelegate.h"
#include "platform/ui/IndicatorCell.h"
#include "platform/ui/PopupDelegate.h"

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <climits>
#include <optional>

class QPainter;

namespace db {
class MemTable;
class MemTableModel;
} // namespace db

namespace ui {

class GridFooter;
class GridModel;
class GridScrollBar;
class RowNumberHeader;

// A table view whose columns are built at run time from a column configuration: captions, order, widths,
// visibility, in-place editors by editor kind, display formats and footer summaries. At the left an
// indicator column numbers the rows and, when asked, ticks rows with check boxes (ticking selects).
// Rows grow to fit their text; a reload clears the sort order; an empty grid shows its no-data text.
// Tab and Shift+Tab leave the grid for the window's next control, as in every other control; a grid the
// operator types into turns the cell-by-cell Tab on (setTabKeyNavigation(true)), which goes on to the other
// controls from its last and first cell (InstallCellWalkExits). A footer lies over the bottom of the rows:
// every scroll to a cell brings the cell out above it. The first current cell of a typing grid is one that
// takes typing; a grid without rows frames its rows' room while it has the focus.
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;

    // The rows of a memory table; the view's current row and the table's cursor follow each other.
    void setTable(db::MemTable* table);
    db::MemTable* table() const;
    // The rows: a table model whose horizontal headers are the field names.
    void setSourceModel(QAbstractItemModel* source);
    QAbstractItemModel* sourceModel() const;
    GridModel* gridModel() const { return m_model; }

    // Builds the columns from the configuration (the view keeps its own copy); hidden columns are not shown.
    void setColumnConfig(const GridColumnConfig& config);
    const GridColumnConfig& columnConfig() const { return m_config; }
    // The configured column of a shown column.
    const GridColumn& shownColumn(int column) const;
    int shownColumnOfField(const QString& field) const;
    // The text a cell shows: the entry's text in an image combo column ("" for a value without an entry),
    // else the model's display text.
    QString shownText(const QModelIndex& index) const;
    // Removes every column.
    void clearColumns() { setColumnConfig({}); }
    // Whether a cell is being typed into.
    bool isEditing() const { return state() == EditingState; }

    void setGridStyles(const GridStyles& styles);
    const GridStyles& gridStyles() const { return m_styles; }
    void setCellStyler(CellStyler styler);
    void setRowStyler(RowStyler styler);
    void setIndicatorPainter(IndicatorPainter painter);
    const IndicatorPainter& indicatorPainter() const;
    void setNoDataText(const QString& text);
    const QString& noDataText() const { return m_noDataText; }

    // Whether cells may be edited in place (read-only columns never are).
    void setEditable(bool editable);
    bool isEditable() const;

    // Enter moves to the next cell (and a confirmed edit goes on in the next cell), as Tab does.
    void setEnterMovesToNextCell(bool on) { m_enterMovesNext = on; }

    // Check boxes in the indicator: a ticked row is a selected row.
    // The indicator's header then carries a check box of its own: ticked when every row is, a click ticks
    // every row, or clears them all when every row was ticked.
    void setRowCheckBoxes(bool on);
    bool hasRowCheckBoxes() const;
    // The selected (ticked) rows in view order: their view rows, and the source rows shown there.
    QList<int> selectedRows() const;
    QList<int> selectedSourceRows() const;
    // The source row shown at a view row.
    int sourceRow(int viewRow) const;

    void clearSortOrder();
    // Focuses the view, scrolls to the top and makes the first row current and selected.
    void focusFirstRow();

    void setComboItems(const QString& field, const QStringList& items);
    void setImageComboItems(const QString& field, const QList<ImageComboItem>& items);

    // The panels the pop-up columns open, by the column's pop-up control number.
    void setPopupPanel(int popupControl, QWidget* panel);
    // The editor whose pop-up panel is open; null when none.
    PopupLineEdit* popupEditor() const { return m_popupEditor; }
    // Hides the open pop-up panel and closes its editor without writing the editor's text: a picker has
    // written its pick into the rows itself.
    void closePopup();
    // Writes the open cell editor's text into its own cell and closes the editor; nothing when none is open.
    void commitOpenEditor();
    // Focuses the view and goes on from the field's column of the current row: opens the editor of the
    // next shown column, or, when the field's column is the last, moves to the next row.
    void editColumnAfter(const QString& field);

    // Groups the rows by the shown column of the field ("" none), the groups in the order of their values,
    // every group expanded. A field that is not shown leaves the rows flat.
    void setGroupField(const QString& field, Qt::SortOrder order = Qt::AscendingOrder);
    bool isGrouped() const;
    void expandAllGroups() { setAllGroupsExpanded(true); }
    void collapseAllGroups() { setAllGroupsExpanded(false); }
    void setAllGroupsExpanded(bool expanded);
    // Collapses an expanded group, expands a collapsed one.
    void toggleGroup(int group);

    // The height of the footer row (0 when no column has a footer summary).
    int footerHeight() const;
    // Scrolls as the table view does, then brings the cell out from under the footer.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    // A pop-up column's editor opened its panel, for the cell at this view row and field.
    void popupOpened(int viewRow, const QString& field, QWidget* panel);
    // A cell's editor closed and no other opened in its place (Enter moving on opens the next one).
    void editingEnded();
    // Enter on the current row (outside an edit, where Enter does not move to the next cell) or a double
    // click on a row: the list window runs what its 修改 (or 查看) does. Enter is taken only while something
    // is connected here.
    void rowChosen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void drawCurrentCell();
    void buildDelegates();
    QAbstractItemDelegate* delegateFor(const GridColumn& column);
    void openPopup(PopupLineEdit* editor, const QModelIndex& index);
    void placeFooter();
    // Fits the shown rows once control returns to the event loop; a change of data fits only its rows.
    void scheduleRowFit();
    void scheduleChangedRowsFit(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void scheduleRowsFit(int from, int to);
    bool fitVisibleRows(int from = 0, int to = INT_MAX); // true when a row got another height
    int cellHeightHint(const QModelIndex& index) const;
    std::optional<int> dataRowHeightHint(int row);
    void paintCorner(QWidget* corner);
    void updateCorners();
    // The state of the header's check box: every row ticked, some, or none.
    Qt::CheckState rowsTicked() const;
    void toggleAllRows();
    void modelReset();
    void spanGroupRows();
    void followTableCursor(int tableRow);
    void moveTableCursor(const QModelIndex& current);

    GridModel* m_model;
    db::MemTableModel* m_tableModel = nullptr;
    RowNumberHeader* m_indicator;
    GridScrollBar* m_verticalBar;
    GridFooter* m_footer;
    GridColumnConfig m_config;
    GridStyles m_styles;
    QString m_noDataText;
    QList<QAbstractItemDelegate*> m_delegates;
    QHash<QString, QStringList> m_comboItems;
    QHash<QString, QList<ImageComboItem>> m_imageComboItems;
    QHash<int, QPointer<QWidget>> m_popupPanels;
    QPointer<PopupLineEdit> m_popupEditor;
    QPointer<QWidget> m_openPanel;
    bool m_rowFitPending = false;
    int m_fitFrom = INT_MAX; // the rows the pending fit takes, where shown
    int m_fitTo = -1;
    // The height the delegates gave a row of one-line cells, for this font, wrapping and style (-1: not yet).
    int m_oneLineHeight = -1;
    QFont m_oneLineFont;
    bool m_oneLineWrap = true;
    const QStyle* m_oneLineStyle = nullptr;
    QHash<QString, int> m_textWidths;     // one-line texts measured in the view's font
    QHash<QString, int> m_boldTextWidths; // and in its bold font
    QHash<QString, int> m_cellHeights;    // other cells measured by column, width and shown value
    bool m_enterMovesNext = false;
};

} // namespace ui
