#include "admin/Clt_SysLog.h"

#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/Messages.h"
#include "platform/ui/GridView.h"
#include "shell/FitColumns.h"
#include "shell/FlatButton.h"
#include "shell/GridExport.h"
#include "shell/GridRoutines.h"
#include "shell/Main.h"
#include "shell/MainTabs.h"
#include "shell/TableCopy.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using SysLogWorker = Worker<TFrm_Clt_SysLog>;

const char* const Periods[] = {"今日", "昨日", "本周", "上周", "本月", "上月", "今年", "去年"};

ui::GridColumn logColumn(const char* field, const char* caption, int width) {
    ui::GridColumn c;
    c.field = QLatin1String(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    c.readOnly = true;
    return c;
}

} // namespace

SqlCondition SysLogKeywordCondition(const QString& keyword) {
    if (keyword.isEmpty())
        return {};
    SqlCondition any;
    for (const char* column : {"billcode", "opdate", "opcontent", "op_name"})
        any = any || SqlText::contains(QLatin1String(column), keyword);
    return any;
}

LoadResult LoadSysLog(db::MemTable& target, QueryMode mode, int page, const SqlCondition& condition) {
    return LoadQuery(target, mode, "xt_log a", "*", "logid desc", page, condition);
}

TFrm_Clt_SysLog::TFrm_Clt_SysLog(QWidget* owner)
    : TMasterListFrame("", QStringLiteral("xt_log"), QStringLiteral("logid"), owner),
      PageControl1(new QTabWidget(Panel_Left)), TreeView1(new QTreeWidget(PageControl1)),
      Edit1(new QLineEdit(Panel_Top)), SpeedButton3(NewFlatButton(Panel_Top, "SpeedButton3", "查询")),
      Pager(new ListPager(this, cxGDBTV_M, [this] { StartLoad(); })) {
    setObjectName(QStringLiteral("Frm_Clt_SysLog"));
    setWindowTitle(QStringLiteral("系统日志"));
    SelectTabOnOwnActivation(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(MainClientWidth, MainClientHeight);
    cxGDBTV_M->setColumnConfig(
        {{logColumn("op_name", "操作员", 90), logColumn("opdate", "操作时间", 150),
          logColumn("billcode", "单据编号", 150), logColumn("opcontent", "事件", 400)}});
    cxGDBTV_M->setSortingEnabled(false);
    cxGDBTV_M->setToolTip(QStringLiteral("单击右键更多操作......"));
    FitColumnsToWidth(cxGDBTV_M);

    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(TreeView1, {QStringLiteral("全部")});
    for (const char* period : Periods)
        new QTreeWidgetItem(root, {QString::fromUtf8(period)});
    root->setExpanded(true);
    PageControl1->addTab(TreeView1, QStringLiteral("日期"));
    PageControl1->setFixedWidth(200);
    LeftLayout()->addWidget(PageControl1);
    Panel_Left->show();

    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(QStringLiteral("操作员/单据编号/事件等"));
    Edit1->setMinimumWidth(240);
    TopLayout()->addWidget(new QLabel(QStringLiteral("请输入查询关键词："), Panel_Top));
    TopLayout()->addWidget(Edit1);
    TopLayout()->addWidget(SpeedButton3);
    TopLayout()->addStretch();
    Panel_Top->show();

    // Only "删除" and "退出" of the frame's buttons, at the right of the top panel; the log is the
    // administrator's, guarded by the command.
    TopLayout()->addWidget(SpBtDelete);
    TopLayout()->addWidget(SpBtClose);
    SpBtAdd->hide();
    SpBtEdit->hide();
    Panel_Buttons->hide();
    for (QObject* sender :
         {static_cast<QObject*>(SpBtDelete), static_cast<QObject*>(N8), static_cast<QObject*>(cxGDBTV_M)})
        disconnect(sender, nullptr, this, nullptr);
    connect(cxGDBTV_M, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { AutoResfreshPop1->popup(cxGDBTV_M->viewport()->mapToGlobal(at)); });
    connect(SpBtDelete, &QToolButton::clicked, this, &TFrm_Clt_SysLog::SpBtDelClick);
    connect(N8, &QAction::triggered, this, [this] { ExportGridToFile(this, cxGDBTV_M); });

    for (QToolButton* button : Pager->buttons())
        button->setStyleSheet(
            QStringLiteral("QToolButton { color: blue; } QToolButton:disabled { color: grey; }"));
    Pager->addButtons(PagerLayout());
    StatusLayout()->addWidget(Pager->StatusBar1);
    Panel_Status->show();

    connect(TreeView1, &QTreeWidget::itemClicked, this, &TFrm_Clt_SysLog::TreeView1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFrm_Clt_SysLog::SpeedButton3Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFrm_Clt_SysLog::SpeedButton3Click);
}

void TFrm_Clt_SysLog::showEvent(QShowEvent* event) {
    TMasterListFrame::showEvent(event);
    if (!m_started) {
        m_started = true;
        FormShow();
    }
}

// Opens on today's rows.
void TFrm_Clt_SysLog::FormShow() {
    KeywordCondition = {};
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0)->child(0));
    Pager->go(PageAction::First);
}

void TFrm_Clt_SysLog::TreeView1Click() {
    if (!TreeView1->currentItem())
        return;
    KeywordCondition = {};
    Pager->go(PageAction::First);
}

void TFrm_Clt_SysLog::SpeedButton3Click() {
    if (const QString refusal = SearchTextError(Edit1->text()); !refusal.isEmpty()) {
        ShowInfo(refusal);
        return;
    }
    KeywordCondition = SysLogKeywordCondition(Edit1->text());
    Pager->go(PageAction::First);
}

SqlCondition TFrm_Clt_SysLog::FullCondition() const {
    SqlCondition condition = KeywordCondition;
    const QTreeWidgetItem* node = TreeView1->currentItem();
    if (node && node->parent())
        condition = condition && PeriodCondition(node->text(0), QStringLiteral("opdate"));
    return condition;
}

void TFrm_Clt_SysLog::StartLoad() {
    StartWorker(this, [condition = FullCondition(), mode = Pager->State.mode,
                       page = Pager->State.page](SysLogWorker& w) {
        const auto wait = w.during([](TFrm_Clt_SysLog& f) { f.SetWaitVisible(true, WaitTextLoading); },
                                   [](TFrm_Clt_SysLog& f) {
                                       f.SetWaitVisible(false, {});
                                       if (f.FDM_Master1.isActive() && !f.FDM_Master1.isEmpty())
                                           FocusFirstGridRow(f.cxGDBTV_M);
                                   });
        auto rows = std::make_shared<db::MemTable>();
        const LoadResult result = LoadSysLog(*rows, mode, page, condition);
        w.sync(&TFrm_Clt_SysLog::ShowLoadedRows, rows, result);
    });
}

void TFrm_Clt_SysLog::ShowLoadedRows(const std::shared_ptr<db::MemTable>& rows, const LoadResult& result) {
    CopyMemTable(*rows, FDM_Master1);
    Pager->showLoad(result);
}

void TFrm_Clt_SysLog::SpBtDelClick() {
    if (!FDM_Master1.isActive() || FDM_Master1.isEmpty())
        return;
    if (!AskYesNoDefaultNo(QStringLiteral("是否确定删除？")))
        return;
    RunOnSelectedRows(
        WaitTextDeleting,
        [](qint64 id) { return DeleteTableRows(QStringLiteral("xt_log"), SqlText::equals("logid", id)); },
        [](TMasterListFrame& list, qint64 id) { list.RemoveRowOfKey(id); }, QStringLiteral("序号"),
        QStringLiteral("操作失败："));
}
