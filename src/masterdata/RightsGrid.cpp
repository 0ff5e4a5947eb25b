/*
 * Shows a staff member's rights as a grid of modules by operations and tracks which ticks differ
 * from the loaded ones. BuildRightsGrid empties the cells, LoadStaffRights ticks the stored codes,
 * and clicks, the space bar and the menu then change ticks through setTick. CountChangedRights
 * tells whether there is something to save, and SyncRightsTable carries the changes into the
 * in-memory table and makes the ticks the new starting point. Modules count from 1 while table
 * rows count from 0, so the code converts between them at each access to an item.
 */
#include "masterdata/RightsGrid.h"

#include "core/Rights.h"
#include "platform/db/MemTable.h"
#include "shell/MenuAction.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>

namespace {

const QString Tick = QStringLiteral("√");
const QString CodeField = QStringLiteral("tablecode");

// Pads to two digits, so column 3 gives "03"; the fixed width is what lets LoadStaffRights cut a
// code by position.
QString operationCode(int column) {
    return QStringLiteral("%1").arg(column, 2, 10, QLatin1Char('0'));
}

} // namespace

TRightsGrid::TRightsGrid(QWidget* parent)
    : QTableWidget(ModuleCount, FirstOperationColumn + OperationCount, parent), PopupMenu2(new QMenu(this)) {
    setObjectName(QStringLiteral("StringGrid1"));
    setToolTip(QStringLiteral("单击右键批量处理"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    setColumnWidth(0, 25);
    setColumnWidth(1, 160);
    for (int c = FirstOperationColumn; c < columnCount(); ++c)
        setColumnWidth(c, 80);
    horizontalHeader()->setStretchLastSection(true);
    // A selected cell looks as any other: the tick in red bold on the window colour.
    QPalette p = palette();
    // The highlight takes the base colour and its text the red of the ticks, so selecting a cell
    // does not change its look.
    p.setColor(QPalette::Highlight, p.color(QPalette::Base));
    p.setColor(QPalette::HighlightedText, Qt::red);
    setPalette(p);

    QStringList headers{QStringLiteral("序"), QStringLiteral("模块名称")};
    // The operation names are asked for with the codes of module 1, for column 3 "0100103", and
    // head the column for all modules.
    for (int c = FirstOperationColumn; c < columnCount(); ++c)
        headers << RightOperationName(QStringLiteral("01001") + operationCode(c));
    setHorizontalHeaderLabels(headers);
    // Every module and operation in sight, without scrolling.
    int width = 2 * frameWidth();
    for (int c = 0; c < columnCount(); ++c)
        width += columnWidth(c);
    // Rows have a fixed height, so the needed height is the frame, the header and ModuleCount
    // rows.
    setMinimumSize(width, 2 * frameWidth() + horizontalHeader()->sizeHint().height() +
                              ModuleCount * verticalHeader()->defaultSectionSize());

    N4 = NewMenuAction(PopupMenu2, "N4", "添加所有权限");
    N5 = NewMenuAction(PopupMenu2, "N5", "清除所有权限");
    PopupMenu2->addSeparator();
    N7 = NewMenuAction(PopupMenu2, "N7", "添加本行所有权限");
    N8 = NewMenuAction(PopupMenu2, "N8", "清除本行所有权限");
    PopupMenu2->addSeparator();
    N10 = NewMenuAction(PopupMenu2, "N10", "添加本列所有权限");
    N11 = NewMenuAction(PopupMenu2, "N11", "清除本列所有权限");
    connect(N4, &QAction::triggered, this, &TRightsGrid::N4Click);
    connect(N5, &QAction::triggered, this, &TRightsGrid::N5Click);
    connect(N7, &QAction::triggered, this, &TRightsGrid::N7Click);
    connect(N8, &QAction::triggered, this, &TRightsGrid::N8Click);
    connect(N10, &QAction::triggered, this, &TRightsGrid::N10Click);
    connect(N11, &QAction::triggered, this, &TRightsGrid::N11Click);
    // Comes last because it fills the cells up to the column count and takes font and palette as
    // they are by then.
    BuildRightsGrid();
}

// The position is the module number: the first name is module 1 and the twentieth module 20.
// Moving or inserting a name would shift the meaning of codes already stored, and the list must
// not be shorter than ModuleCount.
const QStringList& TRightsGrid::ModuleNames() {
    static const QStringList names = {"系统字典",   "部门目录", "员工目录",     "客户分类",     "客户目录",
                                      "导入客户",   "产品分类", "产品目录",     "导入产品",     "送货开单",
                                      "导入送货单", "单据查询", "单据明细统计", "单据汇总统计", "打印配置",
                                      "备份数据",   "恢复数据", "压缩数据",     "表格列配置",   "权限设置"};
    return names;
}

// "01", the module in three digits and the column in two: module 3 with column 2 gives "0100302".
// LoadStaffRights takes codes apart in the same way, so both must change together.
QString TRightsGrid::RightCode(int module, int column) {
    return QStringLiteral("01%1").arg(module, 3, 10, QLatin1Char('0')) + operationCode(column);
}

// The guard for state(), which does not check its indexes: callers with a module or column from
// outside must ask here first.
bool TRightsGrid::isOperationCell(int module, int column) {
    return module >= 1 && module <= ModuleCount && column >= FirstOperationColumn &&
           column < FirstOperationColumn + OperationCount;
}

// Shifts both numbers to start at 0: module 1 in the first operation column is the cell [0][0].
TRightsGrid::CellState& TRightsGrid::state(int module, int column) {
    return m_cells[size_t(module - 1)][size_t(column - FirstOperationColumn)];
}

const TRightsGrid::CellState& TRightsGrid::state(int module, int column) const {
    return m_cells[size_t(module - 1)][size_t(column - FirstOperationColumn)];
}

// Can be called again to empty the grid: setItem deletes the item it replaces, and each state goes
// back to unticked and unchanged.
void TRightsGrid::BuildRightsGrid() {
    QFont tickFont = font();
    tickFont.setBold(true);
    const QColor buttonFace = palette().color(QPalette::Button);
    for (int module = 1; module <= ModuleCount; ++module) {
        const int row = module - 1;
        auto* number = new QTableWidgetItem(QString::number(module));
        number->setTextAlignment(Qt::AlignCenter);
        // Enabled but not selectable, so the number and name columns never show a selection.
        number->setFlags(Qt::ItemIsEnabled);
        setItem(row, 0, number);
        auto* name = new QTableWidgetItem(ModuleNames()[row]);
        name->setFlags(Qt::ItemIsEnabled);
        name->setBackground(buttonFace);
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setItem(row, 1, name);
        for (int c = FirstOperationColumn; c < columnCount(); ++c) {
            auto* cell = new QTableWidgetItem;
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            cell->setTextAlignment(Qt::AlignCenter);
            cell->setForeground(Qt::red);
            cell->setFont(tickFont);
            setItem(row, c, cell);
            state(module, c) = {};
        }
    }
    // With no current cell CurrentModule gives 0 and CurrentColumn -1, so the row and column
    // commands of the menu find no cell to change.
    setCurrentCell(-1, -1);
}

// Adds ticks and takes none away, so the grid must be emptied with BuildRightsGrid before the
// rights of another member are loaded.
void TRightsGrid::LoadStaffRights(const db::MemTable& rights) {
    if (!rights.isActive() || !rights.hasField(CodeField))
        return;
    static const QRegularExpression sevenDigits(QStringLiteral("^[0-9]{7}$"));
    const int field = rights.fieldIndex(CodeField);
    for (int r = 0; r < rights.rowCount(); ++r) {
        const QString code = rights.value(r, field).toString();
        // Codes of another length or not beginning with "01" have no cell here and are passed
        // over; their rows stay in the table untouched.
        if (!sevenDigits.match(code).hasMatch() || code.left(2) != QLatin1String("01"))
            continue;
        // "0100302" splits into "003" and "02", module 3 and column 2. A well-formed code outside
        // the grid, such as one of module 0, is dropped by the next check.
        const int module = code.mid(2, 3).toInt();
        const int column = code.mid(5, 2).toInt();
        if (!isOperationCell(module, column))
            continue;
        // Ticked and loaded agree, so a right just read does not count as changed.
        state(module, column) = {true, true, false};
        item(module - 1, column)->setText(Tick);
    }
}

bool TRightsGrid::IsTicked(int module, int column) const {
    return isOperationCell(module, column) && state(module, column).ticked;
}

// Compares with the loaded state instead of marking each click, so ticking a cell and clearing it
// again leaves no change. The caller makes sure the cell is an operation cell.
void TRightsGrid::setTick(int module, int column, bool ticked) {
    CellState& s = state(module, column);
    s.ticked = ticked;
    s.changed = s.ticked != s.loaded;
    item(module - 1, column)->setText(ticked ? Tick : QString());
}

// Clicks on the number or name column, and a current cell of none, end here without effect.
void TRightsGrid::ToggleCell(int module, int column) {
    if (isOperationCell(module, column))
        setTick(module, column, !state(module, column).ticked);
}

// Gives 0 when no row is current, a number no module has.
int TRightsGrid::CurrentModule() const {
    const int row = currentRow();
    return row >= 0 && row < ModuleCount ? row + 1 : 0;
}

int TRightsGrid::CurrentColumn() const {
    return currentColumn();
}

// The current cell is read once before the loop. Without one, the row and column scopes match
// nothing, as modules start at 1 and operation columns lie after the first two.
void TRightsGrid::SetTicks(bool ticked, Scope scope) {
    const int currentModule = CurrentModule();
    const int current = CurrentColumn();
    for (int module = 1; module <= ModuleCount; ++module)
        for (int c = FirstOperationColumn; c < columnCount(); ++c) {
            const bool inScope = scope == Scope::All || (scope == Scope::Row && module == currentModule) ||
                                 (scope == Scope::Column && c == current);
            if (inScope)
                setTick(module, c, ticked);
        }
}

// Either pointer may be null when the caller does not need that count. A changed cell that is
// ticked was added, one that is not was removed: two new ticks and one cleared give 2 and 1.
bool TRightsGrid::CountChangedRights(int* added, int* removed) const {
    int plus = 0, minus = 0;
    for (int module = 1; module <= ModuleCount; ++module)
        for (int c = FirstOperationColumn; c < columnCount(); ++c)
            if (const CellState& s = state(module, c); s.changed)
                ++(s.ticked ? plus : minus);
    if (added)
        *added = plus;
    if (removed)
        *removed = minus;
    return plus + minus > 0;
}

// Ask CountChangedRights before this call, because afterwards no cell counts as changed.
void TRightsGrid::SyncRightsTable(db::MemTable& rights) {
    // A table that was never opened gets the three columns first, so that added codes have a place
    // to go. The rows appended below fill just the code column.
    if (!rights.isActive())
        rights.open({{QStringLiteral("authoritydetailid"), db::FieldType::Integer},
                     {QStringLiteral("staffid"), db::FieldType::Integer},
                     {CodeField, db::FieldType::Text}});
    const int field = rights.fieldIndex(CodeField);
    // Searches the table anew for each changed cell, because appending and removing rows shifts
    // the row numbers.
    auto rowOf = [&](const QString& code) {
        for (int r = 0; r < rights.rowCount(); ++r)
            if (rights.value(r, field).toString().compare(code, Qt::CaseInsensitive) == 0)
                return r;
        return -1;
    };
    for (int module = 1; module <= ModuleCount; ++module)
        for (int c = FirstOperationColumn; c < columnCount(); ++c) {
            CellState& s = state(module, c);
            if (!s.changed)
                continue;
            const QString code = RightCode(module, c);
            const int row = rowOf(code);
            // A code already present is not added twice, and one already gone needs no removal; in
            // both cases just the state of the cell is brought up to date.
            if (s.ticked && row < 0) {
                rights.append();
                rights.setValue(field, code);
                rights.post();
            } else if (!s.ticked && row >= 0) {
                rights.moveTo(row);
                rights.remove();
            }
            s.loaded = s.ticked;
            s.changed = false;
        }
}

// The codes come out by module and then by operation, whatever order the cells were ticked in.
QStringList TRightsGrid::TickedCodes() const {
    QStringList codes;
    for (int module = 1; module <= ModuleCount; ++module)
        for (int c = FirstOperationColumn; c < columnCount(); ++c)
            if (state(module, c).ticked)
                codes << RightCode(module, c);
    return codes;
}

void TRightsGrid::mousePressEvent(QMouseEvent* event) {
    // Only a left click changes anything, and only the cell under the pointer.
    if (event->button() != Qt::LeftButton) {
        // The press is swallowed before the base class sees it, so a right click does not move the
        // current cell: the row and column commands of the menu act on the cell that was current
        // before.
        event->accept();
        return;
    }
    // The base class runs first and makes the clicked cell current, so later row, column and space
    // bar actions refer to it.
    QTableWidget::mousePressEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid())
        ToggleCell(at.row() + 1, at.column());
}

void TRightsGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click toggles again, as a second click does.
    mousePressEvent(event);
}

void TRightsGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        // Handled here and not passed on, so the base class does not apply its own meaning of the
        // space bar to the cell.
        ToggleCell(CurrentModule(), CurrentColumn());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TRightsGrid::contextMenuEvent(QContextMenuEvent* event) {
    // popup returns at once; the chosen command arrives later through the triggered signals
    // connected in the constructor.
    PopupMenu2->popup(event->globalPos());
    event->accept();
}
