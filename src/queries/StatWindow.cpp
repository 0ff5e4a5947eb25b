#include "queries/StatWindow.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/Messages.h"
#include "platform/ui/GridView.h"
#include "queries/StatConditionPanel.h"
#include "shell/Clt_GridCfg.h"
#include "shell/FlatButton.h"
#include "shell/GridConfigStore.h"
#include "shell/GridRoutines.h"
#include "shell/Main.h"
#include "shell/MainTabs.h"
#include "shell/TableCopy.h"
#include "shell/WaitLoading1.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>

namespace {
using StatWorker = Worker<TStatWindow>;
}

TStatWindow::TStatWindow(const QString& caption, const QString& gridName, int typeCount,
                         const QString& groupCaption, bool grouped, QWidget* owner)
    : QWidget(owner), Panel5(new StatConditionPanel(typeCount, this)),
      CheckBox23(new QCheckBox(groupCaption, this)), LB_Msg(new QLabel(this)), TopButtons(new QHBoxLayout),
      SpBtClose(NewFlatButton(this, "SpBtClose", "退出")), cxGDBTV_M(new ui::GridView(this)),
      AutoResfreshPop1(new QMenu(this)), GridName(gridName) {
    setWindowTitle(caption);
    SelectTabOnOwnActivation(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(MainClientWidth, MainClientHeight);
    CheckBox23->setObjectName(QStringLiteral("CheckBox23"));
    CheckBox23->setChecked(grouped);
    LB_Msg->setObjectName(QStringLiteral("LB_Msg"));
    LB_Msg->setAlignment(Qt::AlignCenter);
    LB_Msg->setWordWrap(true);
    LB_Msg->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; font-size: 16px; }"));

    cxGDBTV_M->setObjectName(QStringLiteral("cxGDBTV_M"));
    ApplyGridStyles(cxGDBTV_M);
    cxGDBTV_M->setTable(&FDM_Master1);
    cxGDBTV_M->setSortingEnabled(true);
    cxGDBTV_M->setToolTip(QStringLiteral("单击右键更多操作......"));
    cxGDBTV_M->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGDBTV_M, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { AutoResfreshPop1->popup(cxGDBTV_M->viewport()->mapToGlobal(at)); });
    Refresh1 = AutoResfreshPop1->addAction(QStringLiteral("刷新"));
    Refresh1->setShortcut(Qt::Key_F5);
    Refresh1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(Refresh1);
    connect(Refresh1, &QAction::triggered, this, &TStatWindow::StartStatLoad);
    N5 = new QAction(QStringLiteral("表格列配置"), this);
    connect(N5, &QAction::triggered, this, &TStatWindow::N5Click);

    auto* top = new QHBoxLayout;
    top->addWidget(CheckBox23);
    top->addWidget(LB_Msg, 1);
    top->addLayout(TopButtons);
    TopButtons->addWidget(SpBtClose);
    auto* right = new QVBoxLayout;
    right->addLayout(top);
    right->addWidget(cxGDBTV_M, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Panel5);
    layout->addLayout(right, 1);

    connect(Panel5, &StatConditionPanel::statRequested, this, &TStatWindow::SpeedButton3Click);
    connect(CheckBox23, &QCheckBox::clicked, this, &TStatWindow::StartStatConfig);
    connect(SpBtClose, &QToolButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(Qt::Key_Escape, this, this, &QWidget::close);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
}

TStatWindow::~TStatWindow() = default;

void TStatWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        FormShow();
    }
}

void TStatWindow::closeEvent(QCloseEvent* event) {
    FDM_Master1.close();
    if (Frm_Main)
        SyncMainTab(Frm_Main, TabMode::Remove, windowTitle());
    QWidget::closeEvent(event);
}

// The notes of this month up to today that are not voided, without a click.
void TStatWindow::FormShow() {
    Panel5->setValues(StartupStatValues(QDate::currentDate()));
    StatWhere = Panel5->buildWhere();
    StartStatConfig();
}

void TStatWindow::SpeedButton3Click() {
    if (const QString refused = StatConditionError(Panel5->values()); !refused.isEmpty()) {
        ShowInfo(refused);
        return;
    }
    StatWhere = Panel5->buildWhere();
    StartStatConfig();
}

void TStatWindow::N5Click() {
    if (ShowGridConfigDialog(GridName))
        StartStatConfig();
}

QString TStatWindow::StatTitle() const {
    return Panel5->statTypeCaption();
}

void TStatWindow::SetWaitVisible(bool show, const QString& text) {
    if (show) {
        setUpdatesEnabled(false);
        SetSharedWaitVisible(this, true, text);
    } else {
        SetSharedWaitVisible(this, false);
        setUpdatesEnabled(true);
        if (FDM_Master1.isActive() && !FDM_Master1.isEmpty())
            FocusFirstGridRow(cxGDBTV_M);
    }
}

void TStatWindow::StartStatConfig() {
    runStat(true);
}

void TStatWindow::StartStatLoad() {
    runStat(false);
}

// One run: the configuration when asked, then the rows. A failing step ends the run quietly; the wait
// window is always hidden again.
void TStatWindow::runStat(bool withConfig) {
    setEnabled(false);
    StartWorker(this, [withConfig, grid = GridName](StatWorker& w) {
        if (withConfig) {
            const auto wait = w.waitStep(&TStatWindow::SetWaitVisible, WaitTextGridConfig);
            auto config = std::make_shared<db::MemTable>();
            LoadGridConfig(*config, grid, true);
            w.sync([config](TStatWindow& f) { f.BuildStatColumns(*config); });
        }
        const auto wait = w.waitStep(&TStatWindow::SetWaitVisible, WaitTextLoading);
        std::function<LoadResult(db::MemTable&)> load;
        w.sync([&load](TStatWindow& f) {
            f.LB_Msg->setText(f.StatTitle());
            load = f.StatLoader();
        });
        auto rows = std::make_shared<db::MemTable>();
        if (load)
            load(*rows);
        w.sync(&TStatWindow::showRows, rows);
    });
}

void TStatWindow::showRows(const std::shared_ptr<db::MemTable>& rows) {
    CopyMemTable(*rows, FDM_Master1);
    ClearGridSortOrder(cxGDBTV_M);
    cxGDBTV_M->expandAllGroups();
    RowsLoaded();
}
