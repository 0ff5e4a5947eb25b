#pragma once

#include "core/LoadQuery.h"
#include "shell/lists/ListPager.h"
#include "shell/lists/MasterListFrame.h"

#include <memory>

class QLineEdit;
class QTabWidget;
class QTreeWidget;

// The system log "系统日志": the operation log xt_log of the whole database, newest first, one page at a
// time, filtered by a period of the date tree and a keyword; selected rows can be deleted and the list
// exported. A tab of the main window.
class TFrm_Clt_SysLog : public TMasterListFrame {
    Q_OBJECT
public:
    explicit TFrm_Clt_SysLog(QWidget* owner = nullptr);

    QTabWidget* PageControl1;
    QTreeWidget* TreeView1;
    QLineEdit* Edit1;
    QToolButton* SpeedButton3; // 查询
    ListPager* Pager;

    SqlCondition KeywordCondition; // empty: "1=1"

    void FormShow();
    void TreeView1Click();
    void SpeedButton3Click();
    void SpBtDelClick();
    // The keyword condition and the period of the selected node.
    SqlCondition FullCondition() const;
    void StartLoad();
    void ShowLoadedRows(const std::shared_ptr<db::MemTable>& rows, const LoadResult& result);

protected:
    void OpenEditor(int) override {}
    void ReloadRows() override { StartLoad(); }
    void showEvent(QShowEvent* event) override;

private:
    bool m_started = false;
};

// The condition of a keyword over billcode, opdate, opcontent and op_name, each containing it; empty for
// an empty keyword.
SqlCondition SysLogKeywordCondition(const QString& keyword);
// Loads one page (or every row) of xt_log under the condition, newest first.
LoadResult LoadSysLog(db::MemTable& target, QueryMode mode, int page, const SqlCondition& condition);
