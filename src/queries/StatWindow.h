#pragma once

#include "core/LoadQuery.h"
#include "platform/db/MemTable.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;
class StatConditionPanel;
namespace ui {
class GridView;
}

// What both statistics windows share: the condition panel at the left, the top bar with the grouping box,
// the title and the buttons, the grid over FDM_Master1 with its pop-up menu, and the runs on a worker:
// the column configuration (always followed by a load) and the load, one at a time behind the wait window.
// StatWhere changes only at the start and at "统计".
class TStatWindow : public QWidget {
    Q_OBJECT
public:
    TStatWindow(const QString& caption, const QString& gridName, int typeCount, const QString& groupCaption,
                bool grouped, QWidget* owner);
    ~TStatWindow() override;

    StatConditionPanel* Panel5;
    QCheckBox* CheckBox23;
    QLabel* LB_Msg;
    QHBoxLayout* TopButtons;
    QToolButton* SpBtClose;
    ui::GridView* cxGDBTV_M;
    db::MemTable FDM_Master1;
    QMenu* AutoResfreshPop1;
    QAction* Refresh1; // 刷新 (F5)
    QAction* N5;       // 表格列配置
    const QString GridName;
    SqlCondition StatWhere;

    void FormShow();
    void SpeedButton3Click(); // 统计
    void N5Click();
    void StartStatConfig();
    void StartStatLoad();
    void SetWaitVisible(bool show, const QString& text);
    // True once the first show started the runs.
    bool started() const { return m_started; }

protected:
    // Rebuilds the columns from the configuration rows (UI thread).
    virtual void BuildStatColumns(const db::MemTable& config) = 0;
    // The load of the window's rows with what the window holds now (built on the UI thread, run on the
    // worker).
    virtual std::function<LoadResult(db::MemTable&)> StatLoader() = 0;
    // After the rows are shown (UI thread).
    virtual void RowsLoaded() {}
    // The title before a load (UI thread).
    virtual QString StatTitle() const;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void runStat(bool withConfig);
    void showRows(const std::shared_ptr<db::MemTable>& rows);
    bool m_started = false;
};
