/*
 * Runs a master-data list: a grid over FDM_Master1 whose buttons, shortcuts and row menu lead to
 * adding, editing, deleting, exporting and closing. Adding, editing, deleting and exporting check
 * the operator's right before they act. Deletions and batch updates share RunOnSelectedRows: the
 * selected keys are collected on the UI thread, a worker writes them one at a time, and each
 * success is synced back into FDM_Master1 while failures gather into one report. The window may
 * stand in a main tab or inside a dialog, and closing and the wait display depend on which.
 */
#include "shell/lists/MasterListFrame.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/Rights.h"
#include "core/TableWriters.h"
#include "core/ui/Messages.h"
#include "platform/ui/GridView.h"
#include "shell/Clt_ShowBillInfo.h"
#include "shell/FlatButton.h"
#include "shell/GridExport.h"
#include "shell/GridRoutines.h"
#include "shell/Main.h"
#include "shell/MainTabs.h"
#include "shell/MenuAction.h"
#include "shell/RowMenuCommands.h"
#include "shell/WaitLoading1.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QBoxLayout* newLayout(QWidget* panel, bool vertical) {
    // The cast gives both branches a common type; pointers to the two layout classes do not
    // convert to each other.
    QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(panel)) : new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

// Pairs each selected view row with its record's key: the view row numbers the lines of an error
// report, the key addresses the record. The two positions differ once the grid is sorted, hence
// the step through sourceRow. Without the key column the list is empty.
QList<SelectedRecord> SelectedRecords(const ui::GridView* view, const db::MemTable& rows,
                                      const QString& keyColumn) {
    QList<SelectedRecord> out;
    const int key = rows.fieldIndex(keyColumn);
    if (key < 0)
        return out;
    for (int viewRow : view->selectedRows()) {
        const int row = view->sourceRow(viewRow);
        // Leaves out view rows that have no table row behind them.
        if (row >= 0 && row < rows.rowCount())
            out.append({viewRow, rows.value(row, key).toLongLong()});
    }
    return out;
}

TMasterListFrame::TMasterListFrame(const char* functionNumber, const QString& tableName,
                                   const QString& keyColumn, QWidget* parent)
    : QWidget(parent), Panel_Left(new QWidget(this)), Panel_Top(new QWidget(this)),
      Panel_Pager(new QWidget(this)), Panel_Buttons(new QWidget(this)), Panel_Status(new QWidget(this)),
      SpBtAdd(NewFlatButton(Panel_Buttons, "SpBtAdd", "新增")),
      SpBtEdit(NewFlatButton(Panel_Buttons, "SpBtEdit", "修改")),
      SpBtDelete(NewFlatButton(Panel_Buttons, "SpBtDelete", "删除")),
      SpBtClose(NewFlatButton(Panel_Buttons, "SpBtClose", "退出")), cxGDBTV_M(new ui::GridView(this)),
      AutoResfreshPop1(new QMenu(this)), FunctionNumber(QLatin1String(functionNumber)), TableName(tableName),
      KeyColumn(keyColumn) {
    cxGDBTV_M->setObjectName(QStringLiteral("cxGDBTV_M"));
    ApplyGridStyles(cxGDBTV_M);
    cxGDBTV_M->setTable(&FDM_Master1);
    cxGDBTV_M->setEditable(false);
    cxGDBTV_M->setRowCheckBoxes(true);
    cxGDBTV_M->setContextMenuPolicy(Qt::CustomContextMenu);

    N6 = NewMenuAction(AutoResfreshPop1, "N6", "刷新");
    N6->setShortcut(QKeySequence(Qt::Key_F5));
    N6->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut limited to a widget and its children works through the widget the action is added
    // to, so being in the pop-up menu alone would not make F5 work in the window.
    addAction(N6);
    AutoResfreshPop1->addSeparator();
    N8 = NewMenuAction(AutoResfreshPop1, "N8", "导出数据");
    RowCommandItems = OfferCommandsInRowMenu(AutoResfreshPop1, {SpBtAdd, SpBtEdit, SpBtDelete});

    // These panels start hidden; a list that puts something into one has to show it.
    for (QWidget* panel : {Panel_Left, Panel_Top, Panel_Status})
        panel->hide();
    newLayout(Panel_Left, true);
    newLayout(Panel_Top, false);
    newLayout(Panel_Pager, false);
    newLayout(Panel_Status, false);
    QBoxLayout* buttons = newLayout(Panel_Buttons, false);
    for (QToolButton* button : {SpBtAdd, SpBtEdit, SpBtDelete, SpBtClose})
        buttons->addWidget(button);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Panel_Pager);
    bottom->addStretch();
    bottom->addWidget(Panel_Buttons);
    auto* right = new QVBoxLayout;
    right->addWidget(Panel_Top);
    // The stretch of 1 gives the grid the spare height, while the top panel and the button row
    // keep theirs.
    right->addWidget(cxGDBTV_M, 1);
    right->addLayout(bottom);
    auto* content = new QHBoxLayout;
    content->setContentsMargins(2, 2, 2, 2);
    content->addWidget(Panel_Left);
    content->addLayout(right, 1);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addLayout(content, 1);
    root->addWidget(Panel_Status);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limits Esc to this window and its children, so that it does not close a list while the focus
    // is elsewhere in the main window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &TMasterListFrame::SpBtCloseClick);
    connect(N6, &QAction::triggered, this, &TMasterListFrame::N6Click);
    connect(N8, &QAction::triggered, this, &TMasterListFrame::N8Click);
    connect(SpBtAdd, &QToolButton::clicked, this, &TMasterListFrame::SpBtAddClick);
    connect(SpBtEdit, &QToolButton::clicked, this, &TMasterListFrame::SpBtEditClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &TMasterListFrame::SpBtDeleteClick);
    connect(SpBtClose, &QToolButton::clicked, this, &TMasterListFrame::SpBtCloseClick);
    // A chosen row goes through the same handler as the edit button, so the right is checked on
    // this way too.
    connect(cxGDBTV_M, &ui::GridView::rowChosen, this, &TMasterListFrame::SpBtEditClick);
    connect(cxGDBTV_M, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { AutoResfreshPop1->popup(cxGDBTV_M->viewport()->mapToGlobal(at)); });
}

TMasterListFrame::~TMasterListFrame() {
    // FDM_Master1 is a member and is destroyed before the QWidget base deletes its child widgets.
    // The grid is detached first, or it would still point at a destroyed table.
    cxGDBTV_M->setTable(nullptr);
}

// The casts in these four getters hold because the constructor gives each panel a QBoxLayout; a
// panel given another kind of layout would break them.
QBoxLayout* TMasterListFrame::LeftLayout() const {
    return static_cast<QBoxLayout*>(Panel_Left->layout());
}
QBoxLayout* TMasterListFrame::TopLayout() const {
    return static_cast<QBoxLayout*>(Panel_Top->layout());
}
QBoxLayout* TMasterListFrame::PagerLayout() const {
    return static_cast<QBoxLayout*>(Panel_Pager->layout());
}
QBoxLayout* TMasterListFrame::StatusLayout() const {
    return static_cast<QBoxLayout*>(Panel_Status->layout());
}

// Builds the same code as CheckListRight, so the text fits the right that was refused: function
// "12" with operation "05" gives "011205".
QString TMasterListFrame::RefusalOf(const char* operation) const {
    return RefusalTextForCode(QStringLiteral("01") + FunctionNumber + QLatin1String(operation),
                              RefusalPath::BaseData);
}

bool TMasterListFrame::CheckListRight(const char* operation) const {
    if (HasRight(QStringLiteral("01") + FunctionNumber + QLatin1String(operation)))
        return true;
    ShowInfo(RefusalOf(operation));
    return false;
}

// Returns 0 for "no record": the table is closed or empty, has no current row or lacks the key
// column. Callers have to test for 0 before they use the key.
qint64 TMasterListFrame::FocusedKey() const {
    if (!FDM_Master1.isActive() || FDM_Master1.isEmpty() || FDM_Master1.currentRow() < 0 ||
        !FDM_Master1.hasField(KeyColumn))
        return 0;
    return FDM_Master1.integer(KeyColumn);
}

void TMasterListFrame::N8Click() {
    if (CheckListRight("06"))
        ExportGridToFile(this, cxGDBTV_M);
}

void TMasterListFrame::SpBtAddClick() {
    if (CheckListRight("03"))
        OpenEditor(0);
}

void TMasterListFrame::SpBtEditClick() {
    // The right comes before the test for rows, so an operator without it gets the refusal on an
    // empty list as well.
    if (!CheckListRight("04"))
        return;
    if (!FDM_Master1.isActive() || FDM_Master1.isEmpty())
        return;
    OpenEditor(1);
}

void TMasterListFrame::SpBtCloseClick() {
    // Inside a dialog, window() is that dialog and rejecting it ends the whole dialog. Otherwise
    // the widget closes itself and closeEvent removes the tab.
    if (auto* dialog = qobject_cast<QDialog*>(window()))
        dialog->reject();
    else
        close();
}

void TMasterListFrame::closeEvent(QCloseEvent* event) {
    FDM_Master1.close();
    if (!qobject_cast<QDialog*>(window()))
        SyncMainTab(Frm_Main, TabMode::Remove, windowTitle());
    event->accept();
}

void TMasterListFrame::SetWaitVisible(bool show, const QString& text) {
    // The window paints once, after the work: not when it is disabled, nor as the rows change.
    auto* dialog = qobject_cast<QDialog*>(window());
    if (show) {
        // Painting goes off before the wait shows and comes back on after it is hidden. Each call
        // with true therefore needs a later one with false, or the list stays unpainted.
        setUpdatesEnabled(false);
        if (dialog)
            SetModalWaitVisible(dialog, ModalWaitWindow, true, text);
        else
            SetSharedWaitVisible(this, true, text);
    } else {
        if (dialog)
            SetModalWaitVisible(dialog, ModalWaitWindow, false);
        else
            SetSharedWaitVisible(this, false);
        setUpdatesEnabled(true);
    }
}

void TMasterListFrame::RemoveRowOfKey(qint64 key) {
    // The row is looked up by key because its position may have changed since the selection was
    // taken; a row that is already gone is passed over.
    if (FDM_Master1.isActive() && FDM_Master1.locate(KeyColumn, key))
        FDM_Master1.remove();
}

void TMasterListFrame::ShowFailedRows(const QString& lines) {
    ShowFailedRecords(this, lines);
}

void TMasterListFrame::SpBtDeleteClick() {
    if (!CheckListRight("05"))
        return;
    if (!FDM_Master1.isActive() || FDM_Master1.isEmpty())
        return;
    if (!AskYesNoDefaultNo(QStringLiteral("是否确定删除？")))
        return;
    // RemoveRowOfKey runs after each successful deletion, so the grid loses just the rows whose
    // records were deleted, without a reload.
    RunOnSelectedRows(
        WaitTextDeleting, RecordDeleter(), [](TMasterListFrame& list, qint64 id) { list.RemoveRowOfKey(id); },
        QStringLiteral("序号"), QStringLiteral("操作失败："));
}

TMasterListFrame::RowWrite TMasterListFrame::RecordDeleter() const {
    // Table and key column are copied into the function, since it runs on the worker and should
    // not reach into the window.
    return [table = TableName, key = KeyColumn](qint64 id) {
        return DeleteTableRows(table, SqlText::equals(key, id));
    };
}

void TMasterListFrame::StartBatchUpdate(const BatchUpdate& batch) {
    ColumnValues set;
    // Just one of the two columns is written to the database, while ShowBatchInRow later fills
    // both in the grid as far as the list has them.
    if (batch.storesName)
        set.append({batch.nameColumn, batch.nameText});
    else
        set.append({batch.column, batch.value});
    // The time and the operator are taken once, before the worker starts, so every record of the
    // batch gets the same stamp.
    set.append({QStringLiteral("updatetime"),
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
    set.append({QStringLiteral("updateop"), CurrentOperatorName});
    RunOnSelectedRows(
        WaitTextSaving,
        [set, table = TableName, key = KeyColumn](qint64 id) {
            // The condition is made anew for each key, so one call updates one record and a
            // failure can be traced to its row.
            const SqlCondition record = SqlText::equals(key, id);
            return UpdateTableRows(ReadBack::No, nullptr, table, set, record,
                                   SqlText(key + QStringLiteral("<0")), record, SqlFrom::checkedTable(table),
                                   key, "*");
        },
        [batch](TMasterListFrame& list, qint64 id) { list.ShowBatchInRow(id, batch); },
        QStringLiteral("序号："), QStringLiteral("更新失败："));
}

void TMasterListFrame::RunOnSelectedRows(const QString& waitText, RowWrite write, RowDone done,
                                         const QString& linePrefix, const QString& errorPrefix) {
    // The selection is taken before the worker starts; ticking or unticking rows later does not
    // change what is written. write runs on the worker, done on the UI thread. An empty text from
    // write means success, and with nothing selected no row is written and no report appears.
    const QList<SelectedRecord> selected = SelectedRecords(cxGDBTV_M, FDM_Master1, KeyColumn);
    StartWorker(this, [=](Worker<TMasterListFrame>& w) {
        QString failed;
        {
            const auto wait = w.waitStep(&TMasterListFrame::SetWaitVisible, waitText);
            // Runs from the last entry to the first. With view rows 2, 5 and 7 selected, removing
            // 7 and then 5 leaves row 2 in place, so its number in the report still matches the
            // grid.
            for (qsizetype i = selected.size() - 1; i >= 0; --i) {
                const SelectedRecord& row = selected[i];
                try {
                    const QString message = write(row.key);
                    if (message.isEmpty())
                        w.sync([&](TMasterListFrame& list) { done(list, row.key); });
                    else
                        failed += linePrefix + QString::number(row.viewRow + 1) + QStringLiteral("：") +
                                  message + QStringLiteral("\r\n");
                } catch (const std::exception& e) {
                    // An exception ends the run, unlike a refusal: entries not reached yet are not
                    // written, and the report carries the error text without a row number.
                    failed += errorPrefix + QString::fromUtf8(e.what()) + QStringLiteral("！\r\n");
                    break;
                }
            }
        }
        if (!failed.isEmpty())
            w.sync(&TMasterListFrame::ShowFailedRows, failed);
    });
}

// Puts the values just written into the list's own row, so the batch needs no reload. A row that
// is gone or cannot be edited is skipped; its record has already been updated.
void TMasterListFrame::ShowBatchInRow(qint64 key, const BatchUpdate& batch) {
    if (!FDM_Master1.isActive() || !FDM_Master1.locate(KeyColumn, key) || !FDM_Master1.edit())
        return;
    try {
        if (!batch.nameColumn.isEmpty() && FDM_Master1.hasField(batch.nameColumn))
            FDM_Master1.setValue(batch.nameColumn, batch.nameText);
        if (const int f = FDM_Master1.fieldIndex(batch.column); f >= 0) {
            const bool flag = FDM_Master1.field(f).type == db::FieldType::Boolean;
            // A null value empties the field. For a Boolean field 0 becomes false and any other
            // number true; for other types the number goes in as it is, so 3 gives true in the one
            // and 3 in the other.
            FDM_Master1.setValue(f, batch.value.isNull() ? QVariant()
                                    : flag               ? QVariant(batch.value.toLongLong() != 0)
                                                         : QVariant(batch.value.toLongLong()));
        }
        if (!FDM_Master1.post())
            FDM_Master1.cancel();
    } catch (const std::exception&) {
        // Cancels the edit so that the row shows its former values and the table is ready for the
        // next row of the batch.
        FDM_Master1.cancel();
    }
}
