#pragma once

#include <QStringList>
#include <QTableWidget>
#include <array>

class QAction;
class QMenu;
namespace db {
class MemTable;
}

// The rights of one staff member as a grid of the twenty functions (rows) against the eight operations
// (columns "浏览" .. "反作废"): a tick "√" grants the right "01" + function + operation. Each operation cell
// keeps what it shows, what was loaded (or last brought into the rights table) and whether the two differ.
// A cell toggles only on a left click on it or on Space; a right click opens the batch menu and changes
// nothing. Columns 0 ("序") and 1 ("模块名称") hold the row number and the function name.
class TRightsGrid : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int ModuleCount = 20;
    static constexpr int FirstOperationColumn = 2;
    static constexpr int OperationCount = 8;

    explicit TRightsGrid(QWidget* parent = nullptr);

    QMenu* PopupMenu2;
    QAction* N4;  // 添加所有权限
    QAction* N5;  // 清除所有权限
    QAction* N7;  // 添加本行所有权限
    QAction* N8;  // 清除本行所有权限
    QAction* N10; // 添加本列所有权限
    QAction* N11; // 清除本列所有权限

    // The function names of the rows, in order ("系统字典" .. "权限设置").
    static const QStringList& ModuleNames();
    // The right code of a module (1..20) and an operation column (2..9): "0100303".
    static QString RightCode(int module, int column);

    // Empties every cell and its state.
    void BuildRightsGrid();
    // Ticks the cells of the stored codes of the rights table (column tablecode) as loaded; a code that is
    // not seven digits of group 01, a function 1..20 and an operation 2..9 is skipped.
    void LoadStaffRights(const db::MemTable& rights);
    // Whether any cell differs from what was loaded; added and removed count the changed cells.
    bool CountChangedRights(int* added = nullptr, int* removed = nullptr) const;
    // Makes the rights table match the changed cells: a ticked cell appends a row (tablecode) when none has
    // the code, an empty one deletes the row of its code; each cell then counts as loaded.
    void SyncRightsTable(db::MemTable& rights);
    // The codes of the cells ticked now, in grid order.
    QStringList TickedCodes() const;

    // What a cell (module 1..20, column 2..9) shows.
    bool IsTicked(int module, int column) const;
    // Toggles the cell as a click on it does; ignored outside the operation cells.
    void ToggleCell(int module, int column);
    // The current cell as the batch items take it: its module (0 none) and column (-1 none).
    int CurrentModule() const;
    int CurrentColumn() const;

    void N4Click() { SetTicks(true, Scope::All); }
    void N5Click() { SetTicks(false, Scope::All); }
    void N7Click() { SetTicks(true, Scope::Row); }
    void N8Click() { SetTicks(false, Scope::Row); }
    void N10Click() { SetTicks(true, Scope::Column); }
    void N11Click() { SetTicks(false, Scope::Column); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class Scope { All, Row, Column };
    struct CellState {
        bool ticked = false;
        bool loaded = false;
        bool changed = false;
    };
    CellState& state(int module, int column);
    const CellState& state(int module, int column) const;
    static bool isOperationCell(int module, int column);
    void setTick(int module, int column, bool ticked);
    void SetTicks(bool ticked, Scope scope);

    std::array<std::array<CellState, OperationCount>, ModuleCount> m_cells{};
};
