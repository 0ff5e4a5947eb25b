/*
 * Lists the rows of xt_baklog page by page, filtered by the period chosen in a tree, and deletes
 * selected rows together with their backup files. StartLoad reads the tree node and the pager's
 * state, queries on a worker into a table of its own and passes that to ApplyLoadedLog, which
 * copies it into FDM_Master1 for the grid. Deleting runs on a worker too, from choices taken
 * beforehand; RemoveDeletedRows then drops the deleted rows from FDM_Master1 without a new query.
 */
#include "admin/Clt_BakLog.h"

#include "admin/BackupCopies.h"
#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/DataConnection.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/Messages.h"
#include "platform/ui/GridView.h"
#include "shell/Clt_ShowBillInfo.h"
#include "shell/FlatButton.h"
#include "shell/GridExport.h"
#include "shell/GridRoutines.h"
#include "shell/RowMenuCommands.h"
#include "shell/TableCopy.h"

#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These texts are captions and filter keys at once: StartLoad passes the clicked caption to
// LoadBakLog, which hands it to PeriodCondition, so a changed caption must be known there as well.
const char* const PeriodNodes[] = {"今日", "昨日", "本周", "上周", "本月", "上月", "今年", "去年"};

ui::GridColumnConfig logColumns() {
    ui::GridColumnConfig config;
    config.columns = {ReadOnlyColumn("baklogid", "ID", 60, false), ReadOnlyColumn("bakdate", "备份时间", 150),
                      ReadOnlyColumn("accountname", "类型", 100), ReadOnlyColumn("operator", "操作员", 90),
                      ReadOnlyColumn("bakfile", "备份文件", 420)};
    return config;
}

QTreeWidget* dateTree(QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QStringLiteral("TreeView1"));
    tree->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("全部")});
    for (const char* node : PeriodNodes)
        new QTreeWidgetItem(root, {QString::fromUtf8(node)});
    tree->expandAll();
    return tree;
}

// Called after the row itself is deleted, so a count above 0 means that another log row still
// names the same file.
bool stillLogged(const QString& file) {
    return OpenDataConnection()
               ->scalar(QStringLiteral("select count(*) from xt_baklog where bakfile=?"), {file})
               .toInt() > 0;
}

} // namespace

// An empty node, as when the tree has no current item, gives the whole log like the root node
// does. The highest baklogid comes first.
LoadResult LoadBakLog(db::MemTable& target, QueryMode mode, int page, const QString& node) {
    const SqlCondition condition = node.isEmpty() || node == QLatin1String("全部")
                                       ? SqlCondition()
                                       : PeriodCondition(node, QStringLiteral("bakdate"));
    return LoadQuery(target, mode, "xt_baklog", "*", "baklogid desc", page, condition);
}

// Works from the last choice to the first. A refused row is noted and the loop goes on, but an
// exception ends it: if of rows 1, 2 and 3 the second throws, 3 is already in deleted, 2 is
// reported and 1 is not tried. The ids collected so far are returned in either case, so the caller
// can update the grid.
BakLogDeletion DeleteSelectedBakLogs(const QList<BakLogChoice>& choices) {
    BakLogDeletion result;
    for (auto it = choices.crbegin(); it != choices.crend(); ++it) {
        try {
            const QString refused = DeleteTableRows(
                QStringLiteral("xt_baklog"), SqlText::equals(QStringLiteral("baklogid"), it->baklogid));
            if (!refused.isEmpty()) {
                result.failures +=
                    QStringLiteral("序号%1：").arg(it->position) + refused + QStringLiteral("\r\n");
                continue;
            }
            result.deleted << it->baklogid;
            // The row goes first and the file second, so a refused deletion keeps its file. A file
            // shared by two log rows stays until the second of them is deleted.
            if (IsBackupArchive(it->bakfile) && !stillLogged(it->bakfile))
                QFile::remove(it->bakfile);
        } catch (const std::exception& e) {
            result.failures += QStringLiteral("操作失败：") + ExceptionText(e) + QStringLiteral("！\r\n");
            break;
        }
    }
    return result;
}

TFrm_Clt_BakLog::TFrm_Clt_BakLog(QWidget* owner)
    : GridDialog(owner), cxPageControl1(new QTabWidget(this)), TreeView1(dateTree(cxPageControl1)),
      SpBtDel(NewFlatButton(this, "SpBtDel", "删除")), SpBtClose(NewFlatButton(this, "SpBtClose", "退出")),
      Pager(new ListPager(this, cxGDBTV_M, [this] { StartLoad(); })), PopupMenu1(new QMenu(this)) {
    setObjectName(QStringLiteral("Frm_Clt_BakLog"));
    setWindowTitle(QStringLiteral("备份日志"));
    cxPageControl1->addTab(TreeView1, QStringLiteral("日期"));
    cxGDBTV_M->setToolTip(QStringLiteral("单击右键更多操作......"));
    cxGDBTV_M->setColumnConfig(logColumns());
    cxGDBTV_M->setRowCheckBoxes(true);
    cxGDBTV_M->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1->addAction(QStringLiteral("刷新"), QKeySequence(Qt::Key_F5), this, &TFrm_Clt_BakLog::N6Click);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("导出数据"), this, &TFrm_Clt_BakLog::N1Click);
    // A shortcut held just by a closed popup menu does not fire; adding the actions to the dialog
    // makes F5 work without opening the menu.
    addActions(PopupMenu1->actions());
    OfferCommandsInRowMenu(PopupMenu1, {SpBtDel});
    connect(cxGDBTV_M, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(cxGDBTV_M->viewport()->mapToGlobal(at)); });

    auto* tools = new QHBoxLayout;
    tools->addWidget(SpBtDel);
    tools->addStretch();
    tools->addWidget(SpBtClose);
    auto* paging = new QHBoxLayout;
    paging->addWidget(Pager->StatusBar1, 1);
    Pager->addButtons(paging);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(cxPageControl1);
    splitter->addWidget(cxGDBTV_M);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 700});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(splitter, 1);
    layout->addLayout(paging);

    connect(TreeView1, &QTreeWidget::itemClicked, this, &TFrm_Clt_BakLog::TreeView1Click);
    connect(SpBtDel, &QToolButton::clicked, this, &TFrm_Clt_BakLog::SpBtDelClick);
    connect(SpBtClose, &QToolButton::clicked, this, &TFrm_Clt_BakLog::SpBtCloseClick);
    // Selects the first period, 今日, as the node StartLoad will read. Setting the current item in
    // code does not emit itemClicked, so this line starts no load.
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0)->child(0));
}

// The capture reads the pager and the tree before the worker starts. The worker fills its own
// MemTable and leaves FDM_Master1, which the grid shows, to ApplyLoadedLog.
void TFrm_Clt_BakLog::StartLoad() {
    const QTreeWidgetItem* node = TreeView1->currentItem();
    StartWorker(this, [mode = Pager->State.mode, page = Pager->State.page,
                       node = node ? node->text(0) : QString()](Worker<TFrm_Clt_BakLog>& w) {
        const auto wait = w.waitStep(&TFrm_Clt_BakLog::SetWaitVisible, WaitTextLoading);
        auto loaded = std::make_shared<db::MemTable>();
        const LoadResult result = LoadBakLog(*loaded, mode, page, node);
        w.sync(&TFrm_Clt_BakLog::ApplyLoadedLog, loaded, result);
    });
}

void TFrm_Clt_BakLog::ApplyLoadedLog(const std::shared_ptr<db::MemTable>& loaded, const LoadResult& result) {
    CopyMemTable(*loaded, FDM_Master1);
    Pager->showLoad(result);
}

// Another period can have fewer pages, so a click goes back to the first one, while N6Click
// reloads the current page.
void TFrm_Clt_BakLog::TreeView1Click() {
    if (!TreeView1->currentItem())
        return;
    Pager->go(PageAction::First);
}

void TFrm_Clt_BakLog::N6Click() {
    StartLoad();
}

void TFrm_Clt_BakLog::N1Click() {
    ExportGridToFile(this, cxGDBTV_M);
}

// The view's row numbers can differ from those of the table, hence sourceRow for the data. The
// position is the row as seen on screen, counted from 1: view row 0 is reported as 序号1.
QList<BakLogChoice> TFrm_Clt_BakLog::SelectedChoices() const {
    QList<BakLogChoice> choices;
    for (const int viewRow : cxGDBTV_M->selectedRows()) {
        const int row = cxGDBTV_M->sourceRow(viewRow);
        const db::RowValues values = FDM_Master1.rowValues(row);
        choices << BakLogChoice{viewRow + 1, values.value(QStringLiteral("baklogid")).toLongLong(),
                                values.value(QStringLiteral("bakfile")).toString()};
    }
    return choices;
}

void TFrm_Clt_BakLog::SpBtDelClick() {
    if (FDM_Master1.isEmpty())
        return;
    const QList<BakLogChoice> choices = SelectedChoices();
    if (!AskYesNoDefaultNo(QStringLiteral("是否确定删除？备份文件将同时被删除，请慎重！")))
        return;
    StartWorker(this, [choices](Worker<TFrm_Clt_BakLog>& w) {
        BakLogDeletion deletion;
        {
            const auto wait = w.waitStep(&TFrm_Clt_BakLog::SetWaitVisible, WaitTextDeleting);
            deletion = DeleteSelectedBakLogs(choices);
            // Runs even after failures, because part of the rows may be gone. The list of failures
            // follows outside the block, when the wait step has ended.
            w.sync(&TFrm_Clt_BakLog::RemoveDeletedRows, deletion);
        }
        if (!deletion.failures.isEmpty())
            w.sync([text = deletion.failures](TFrm_Clt_BakLog& f) { ShowFailedRecords(&f, text); });
    });
}

// Works by baklogid, since removing rows shifts the row numbers. With 7, 8 and 9 selected and 9
// deleted, kept holds 7 and 8; it must be collected before the removal and before clearSelection,
// as SelectedChoices reads the current selection.
void TFrm_Clt_BakLog::RemoveDeletedRows(const BakLogDeletion& deletion) {
    const QString key = QStringLiteral("baklogid");
    // The rows left behind (refused or not reached) stay selected, also where the view rebuilds itself.
    QList<qint64> kept;
    for (const BakLogChoice& choice : SelectedChoices())
        if (!deletion.deleted.contains(choice.baklogid))
            kept << choice.baklogid;
    for (const qint64 id : deletion.deleted)
        if (FDM_Master1.locate(key, id))
            FDM_Master1.remove();
    cxGDBTV_M->clearSelection();
    const int field = FDM_Master1.fieldIndex(key);
    for (int viewRow = 0; viewRow < cxGDBTV_M->model()->rowCount(); ++viewRow) {
        const int row = cxGDBTV_M->sourceRow(viewRow);
        if (row >= 0 && kept.contains(FDM_Master1.value(row, field).toLongLong()))
            cxGDBTV_M->selectionModel()->select(cxGDBTV_M->model()->index(viewRow, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void TFrm_Clt_BakLog::SpBtCloseClick() {
    close();
}

// Accepting, rejecting and closing a shown QDialog all end in done, so the table is closed
// whichever way the window goes.
void TFrm_Clt_BakLog::done(int result) {
    FDM_Master1.close();
    QDialog::done(result);
}
