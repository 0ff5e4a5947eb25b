#pragma once

#include "platform/db/MemTable.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QBoxLayout;
class QMenu;
class QToolButton;
class TFrm_WaitLoading1;
namespace ui {
class GridView;
}

// The list window that the master-data lists and the system log are built on: a grid of ticked (selected)
// rows with row numbers over FDM_Master1, its pop-up menu ("刷新" F5, "导出数据"), the buttons "新增",
// "修改", "删除" and "退出" with the rights of the window's function, Esc to close and a double click to
// edit. "删除" deletes the selected rows on a worker, from the last selected up, and lists the rows it could
// not delete.
//
// A window on it gives its function number ("005"), table and key column, opens its editor (OpenEditor)
// and loads its rows (ReloadRows); it puts its own controls into Panel_Left, Panel_Top, Panel_Pager and
// Panel_Status.
// In a modal dialog the frame closes the dialog; elsewhere (a tab) it closes itself.
// One value that a batch update writes into every selected row, with updatetime and updateop.
struct BatchUpdate {
    QString column;     // the table's column of the value
    QVariant value;     // a null value writes NULL
    QString nameColumn; // the rows' column showing the value's name ("" none)
    QString nameText;
    bool storesName = false; // the table takes the name (nameColumn), not the value
};

class TMasterListFrame : public QWidget {
    Q_OBJECT
public:
    TMasterListFrame(const char* functionNumber, const QString& tableName, const QString& keyColumn,
                     QWidget* parent = nullptr);
    ~TMasterListFrame() override;

    QWidget* Panel_Left;  // hidden until a window puts something in it
    QWidget* Panel_Top;   // hidden until a window puts something in it
    QWidget* Panel_Pager; // left of the buttons
    QWidget* Panel_Buttons;
    QWidget* Panel_Status; // under the whole window; hidden until a window puts something in it
    QToolButton* SpBtAdd;
    QToolButton* SpBtEdit;
    QToolButton* SpBtDelete;
    QToolButton* SpBtClose;
    ui::GridView* cxGDBTV_M;
    db::MemTable FDM_Master1;
    QMenu* AutoResfreshPop1;
    QAction* N6;                     // 刷新
    QAction* N8;                     // 导出数据
    QList<QAction*> RowCommandItems; // 新增, 修改 and 删除 at the top of the menu, and their separator

    const QString FunctionNumber;
    // The table the rows come from and are deleted in; a window that shows several tables in turn (the
    // system dictionary) sets them with the table it shows.
    QString TableName;
    QString KeyColumn;

    void N6Click() { ReloadRows(); }
    void N8Click();
    void SpBtAddClick();
    void SpBtEditClick();
    void SpBtDeleteClick();
    void SpBtCloseClick();

    // The right "01" + function + operation ("03" 新增, "04" 修改, "05" 删除, "06" 导出); without it the
    // refusal is shown and false returned.
    bool CheckListRight(const char* operation) const;
    // The key of the focused row; 0 when there is none.
    qint64 FocusedKey() const;

    // Worker steps: the window stops painting, the wait window shows the text and the window is
    // disabled; hidden again, the window is enabled and focused and paints once. In a modal dialog the
    // dialog has a wait window of its own (the shared one would stand behind it).
    void SetWaitVisible(bool show, const QString& text);
    // Removes the row of the key from FDM_Master1 (the deletion of one selected row succeeded).
    void RemoveRowOfKey(qint64 key);
    // Writes the batch into the selected rows on a worker, from the last selected up, each row on its own
    // transaction; a row written shows the new value, the rows that failed are listed.
    void StartBatchUpdate(const BatchUpdate& batch);
    // The row of the key shows the batch's value and name.
    void ShowBatchInRow(qint64 key, const BatchUpdate& batch);
    // The failed-records dialog with the collected lines.
    void ShowFailedRows(const QString& lines);

    // The layouts of the panels, for the windows on the frame.
    QBoxLayout* LeftLayout() const;
    QBoxLayout* TopLayout() const;
    QBoxLayout* PagerLayout() const;
    QBoxLayout* StatusLayout() const;

protected:
    // Opens the window's editor: 0 a new record, 1 the focused record.
    virtual void OpenEditor(int openMode) = 0;
    // Loads the rows again with everything as it stands ("刷新").
    virtual void ReloadRows() = 0;
    // Writes each selected row on a worker, from the last selected up: write returns "" or the row's
    // message; done runs on the UI thread for each row written; the messages are listed at the end as
    // linePrefix + row number + "：" + message, an exception as errorPrefix + its text + "！", which ends
    // the loop.
    using RowWrite = std::function<QString(qint64 key)>;
    using RowDone = std::function<void(TMasterListFrame& list, qint64 key)>;
    void RunOnSelectedRows(const QString& waitText, RowWrite write, RowDone done, const QString& linePrefix,
                           const QString& errorPrefix);
    // The deletion of one record by its key, run on the worker of "删除": the table's row by default.
    virtual RowWrite RecordDeleter() const;
    // The refusal text of the window's operation; the master-data lists name "基础数据->员工资料->".
    QString RefusalOf(const char* operation) const;

    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<TFrm_WaitLoading1> ModalWaitWindow;
};

// One selected row as the deletion and the batch updates take it before their worker starts: its row in
// the view and its key.
struct SelectedRecord {
    int viewRow = -1;
    qint64 key = 0;
};
QList<SelectedRecord> SelectedRecords(const ui::GridView* view, const db::MemTable& rows,
                                      const QString& keyColumn);
