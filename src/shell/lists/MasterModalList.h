#pragma once

#include "core/SqlNames.h"
#include "core/SqlText.h"
#include "platform/ui/GridColumnConfig.h"
#include "shell/lists/MasterListFrame.h"

#include <memory>

// A master-data list shown as a modal window: it reads every row of its table at once (no pager, search,
// tree or column configuration) and shows them in fixed columns that fill the grid's width. Its load
// starts when it is first shown and ends with the first row focused.
class TMasterModalList : public TMasterListFrame {
    Q_OBJECT
public:
    using TMasterListFrame::TMasterListFrame;

    // Worker step: the rows read, shown with the sort order cleared.
    void ShowLoadedRows(const std::shared_ptr<db::MemTable>& rows);
    void FocusFirstRow();

protected:
    // What the load reads: every column of the table, under the condition, in the order.
    struct RowSource {
        SqlFrom table;
        SqlOrder order;
        SqlCondition condition;
    };
    virtual RowSource Rows() const = 0;
    // The first show: the load.
    virtual void FormShow() { ReloadRows(); }
    void ReloadRows() override;
    // The fixed columns; each takes its share of the grid's width by its width.
    void SetFixedColumns(const QList<ui::GridColumn>& columns);

    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};

// Shows the list modally in a dialog of its own with the list's caption: three quarters of the main
// window's client area, never smaller than 835 x 500. Returns when the list is closed; the list is freed.
void ShowModalList(QWidget* owner, TMasterModalList* list);
