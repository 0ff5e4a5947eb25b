#pragma once

#include "core/LoadQuery.h"
#include "shell/CategoryTree.h"
#include "shell/lists/ListPager.h"
#include "shell/lists/MasterListFrame.h"

#include <QStringList>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
namespace ui {
class ActivityIndicator;
}

// What a paged list reads its rows from: the from-part, the columns and the order (the key ascending).
struct ListSource {
    SqlFrom from;
    SqlColumns columns;
    SqlOrder order;
};

// The large lists (customers, staff) on the list frame: a tree on the left (categories, departments),
// state buttons, a search box over chosen columns, a pager of ListPageSize rows and three status panels.
// When shown, the tree and the operator's column configuration load at once on workers; the rows load
// after the columns. Each load reads one page (or every row after "全部") of the window's source under
// BaseFilter (the search), the state button and the selected tree node; the counts stay with the window.
//
// A window on it gives the grid name of its column configuration, its source, its search items and
// conditions, the condition of a tree node, and the tree's load and build.
class TMasterPagedList : public TMasterListFrame {
    Q_OBJECT
public:
    struct Setup {
        const char* functionNumber; // of the rights
        QString tableName;          // the deletion's table
        QString keyColumn;
        QString gridName;          // of the column configuration
        QString treeCaption;       // the tree's page
        QStringList stateCaptions; // "全部", then useflag 0, then useflag 1
        QStringList searchItems;   // the search choices; "显示全部" is added as the last
    };
    TMasterPagedList(const Setup& setup, QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QTreeWidget* TreeView1;
    ui::ActivityIndicator* AID_Tree;
    QMenu* TreePop1;
    QAction* MenuItem13; // 刷新
    QAction* MenuItem16; // 展开
    QAction* MenuItem17; // 收拢
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QLabel* Label6;
    QComboBox* ComboBox1;
    QLabel* Label7;
    QLineEdit* Edit1;
    QToolButton* SpeedButton3;
    ListPager* Pager;
    QAction* N1; // 表格列配置

    const QString GridName;

    // The members of the loads; the page and the mode are the pager's.
    SqlCondition BaseFilter; // empty: "1=1"
    SqlCondition ListFilter;

    // The start when the window is shown: search item 0, first page, no filter; tree and columns load.
    void FormShow();
    // "查询": the search condition of the chosen item and the typed text, then a fresh load.
    void SpeedButton3Click();
    void ComboBox1Change(int index);
    void N1Click();

    // A fresh load of the first page (a new filter).
    void LoadFirstPage();
    // Loads the rows with the members as they stand.
    void StartRowLoad();
    void StartColumnConfig();
    void StartTreeLoad();
    // The tree's selected node; null when none is selected.
    QTreeWidgetItem* SelectedTreeNode() const;
    // The whole condition of the next load.
    SqlCondition BuildListFilter() const;

    // Worker steps.
    void SetLoadWaitVisible(bool show, const QString& text);
    void SetTreeBusy(bool busy);
    void ApplyColumnConfig(const std::shared_ptr<db::MemTable>& config);
    void ShowLoadedRows(const std::shared_ptr<db::MemTable>& rows, const LoadResult& result);
    // The rows shown and the wait ended.
    void FinishRowLoad(const std::shared_ptr<db::MemTable>& rows, const LoadResult& result);
    void ShowTree(const std::shared_ptr<db::MemTable>& rows);

protected:
    void ReloadRows() override { StartRowLoad(); }
    virtual ListSource RowSource() const = 0;
    // The condition of a search item (0 .. searchItems - 1) for a text that is not empty.
    virtual SqlCondition SearchCondition(int item, const QString& text) const = 0;
    // The condition of a tree node other than the root.
    virtual SqlCondition TreeCondition(const NODEDATA& node) const = 0;
    // Reads the tree's rows; runs on a worker, so it touches nothing of the window.
    virtual std::function<void(db::MemTable&)> TreeLoader() const = 0;
    virtual void BuildTree(const db::MemTable& rows) = 0;
    // Builds the grid's columns from the configuration rows; a window adds its own column settings.
    virtual void BuildColumns(const db::MemTable& config);

    void showEvent(QShowEvent* event) override;

private:
    bool m_started = false;
};
