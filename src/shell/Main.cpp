#include "shell/Main.h"

#include "core/AppGlobals.h"
#include "core/PrintDataContract.h"
#include "core/ui/WindowRoutines.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/TabbedAreaFocus.h"
#include "platform/ui/TileIcon.h"
#include "shell/Clt_DM2.h"
#include "shell/MainCommands.h"
#include "shell/MainStatusBar.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

namespace {

const QString NavigationCaption = QStringLiteral("导航窗口");

QColor TileColour(const MainCommand& command) {
    const QString tab = QString::fromUtf8(command.tab ? command.tab : "");
    if (tab == QStringLiteral("基础数据"))
        return QColor(47, 111, 196);
    if (tab == QStringLiteral("业务"))
        return QColor(224, 122, 31);
    if (tab == QStringLiteral("工具"))
        return QColor(32, 150, 136);
    if (tab == QStringLiteral("窗口"))
        return QColor(123, 87, 180);
    if (tab == QStringLiteral("帮助"))
        return QColor(86, 120, 150);
    return QColor(47, 111, 196);
}

// The second lines of the application menu's items.
const QHash<QString, QString>& MenuDescriptions() {
    static const QHash<QString, QString> descriptions = {
        {QStringLiteral("B_S_ConCfg"), QStringLiteral("填写公司名称、联系人、电话和地址")},
        {QStringLiteral("B_S_SysSet"), QStringLiteral("设置软件名称、单据编号规则等系统参数")},
        {QStringLiteral("B_S_SysLog"), QStringLiteral("查看和删除系统的操作日志")},
        {QStringLiteral("B_S_EditMyPWD"), QStringLiteral("修改当前操作员的登陆密码")},
        {QStringLiteral("B_S_ChangeOP"), QStringLiteral("以其他操作员的身份重新登陆")},
        {QStringLiteral("B_S_Lock"), QStringLiteral("暂时离开时锁定，输入密码后继续使用")},
        {QStringLiteral("B_S_Close2"), QStringLiteral("备份数据并退出本软件")},
    };
    return descriptions;
}

QAction* MakeAction(TFrm_Main* main, const MainCommand& command) {
    auto* action = new QAction(ui::tileIcon(QString::fromUtf8(command.glyph), TileColour(command)),
                               QString::fromUtf8(command.caption), main);
    action->setObjectName(QString::fromLatin1(command.name));
    action->setEnabled(CommandAvailable(action->objectName()));
    if (command.shortcut) {
        action->setShortcut(QKeySequence(QString::fromLatin1(command.shortcut)));
        action->setShortcutContext(Qt::ApplicationShortcut);
    }
    QObject::connect(action, &QAction::triggered, main,
                     [main, name = action->objectName()] { RunMainCommand(*main, name); });
    return action;
}

} // namespace

TFrm_Main::TFrm_Main(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Frm_Main"));
    setWindowTitle(AppTitle);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(9);
    setFont(tahoma);
    BuildRibbon();
    BuildCentralArea();
    BuildStatusBar();
    LockTM = new QTimer(this);
    LockTM->setObjectName(QStringLiteral("LockTM"));
    LockTM->setInterval(10000);
    connect(LockTM, &QTimer::timeout, this, &TFrm_Main::LockTMTimer);
    IsReload = 0;
    BuildPrintDataContract();
    resize(1024, 700);
}

TFrm_Main::~TFrm_Main() {
    if (Clt_DM1)
        Clt_DM1->FDMG_ConPool.setActive(false);
}

void TFrm_Main::BuildRibbon() {
    dxRibbon1 = new ui::Ribbon(this);
    dxRibbon1->setObjectName(QStringLiteral("dxRibbon1"));
    QFont yahei(QStringLiteral("Microsoft YaHei UI"));
    yahei.setPointSize(9);
    dxRibbon1->setFont(yahei);
    dxRibbon1->setApplicationButtonText(QStringLiteral("系统"));
    QMenu* menu = dxRibbon1->applicationMenu();
    menu->setObjectName(QStringLiteral("dxBarApplicationMenu1"));
    QHash<QString, int> tabs;
    QHash<QString, int> groups;
    int menuSection = 0;
    for (const MainCommand& command : MainCommands()) {
        QAction* action = MakeAction(this, command);
        if (!command.tab) {
            if (menuSection && command.group != menuSection)
                menu->addSeparator();
            menuSection = command.group;
            dxRibbon1->addMenuItem(action, MenuDescriptions().value(action->objectName()));
            addAction(action);
            continue;
        }
        const QString tabCaption = QString::fromUtf8(command.tab);
        if (!tabs.contains(tabCaption))
            tabs.insert(tabCaption, dxRibbon1->addTab(tabCaption));
        const int tab = tabs.value(tabCaption);
        if (groups.value(tabCaption) != command.group) {
            dxRibbon1->addGroup(tab);
            groups.insert(tabCaption, command.group);
        }
        dxRibbon1->addButton(tab, action);
    }
    menu->addSeparator();
    dxRibbon1->setCurrentTab(0);
    setMenuWidget(dxRibbon1);
    // F10 puts the keyboard on the ribbon's application button; from there the keys reach the tabs and every
    // button of the shown tab (ui::Ribbon).
    auto* focusRibbon = new QAction(this);
    focusRibbon->setShortcut(QKeySequence(Qt::Key_F10));
    connect(focusRibbon, &QAction::triggered, this, [this] { dxRibbon1->applicationButton()->setFocus(); });
    addAction(focusRibbon);
}

void TFrm_Main::BuildCentralArea() {
    cxPageControl1 = new QMdiArea(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxPageControl1->setViewMode(QMdiArea::TabbedView);
    cxPageControl1->setTabPosition(QTabWidget::South);
    cxPageControl1->setTabsClosable(true);
    cxPageControl1->setDocumentMode(true);
    cxPageControl1->setBackground(QColor(171, 199, 232));
    // The tabs stay while windows are cascaded or tiled; a selected tab's window keeps its state.
    cxPageControl1->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    connect(cxPageControl1, &QMdiArea::subWindowActivated, this, &TFrm_Main::cxPageControl1Change);
    if (QTabBar* bar = cxPageControl1->findChild<QTabBar*>()) {
        connect(bar, &QTabBar::currentChanged, this, &TFrm_Main::ShowCloseButtonOnActiveTab);
        connect(bar, &QTabBar::tabBarClicked, this, [this, bar](int index) {
            if (QMdiSubWindow* sub = index >= 0 ? SubWindowOf(bar->tabText(index)) : nullptr)
                BringToFront(sub);
        });
    }
    setCentralWidget(cxPageControl1);
}

void TFrm_Main::BuildStatusBar() {
    dxRibbonStatusBar1 = new TMainStatusBar(this);
    dxRibbonStatusBar1->setObjectName(QStringLiteral("dxRibbonStatusBar1"));
    setStatusBar(dxRibbonStatusBar1);
    connect(dxRibbonStatusBar1, &TMainStatusBar::panelClicked, this, [this](int panel) {
        if (panel == 1)
            dxRibbonStatusBar1Panels1Click();
        else if (panel == 4)
            dxRibbonStatusBar1Panels4Click();
    });
}

QAction* TFrm_Main::CommandAction(const QString& name) const {
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

QList<QWidget*> TFrm_Main::ChildWindows() const {
    QList<QWidget*> children;
    for (QMdiSubWindow* sub : cxPageControl1->subWindowList(QMdiArea::CreationOrder))
        if (sub->widget())
            children << sub->widget();
    return children;
}

QMdiSubWindow* TFrm_Main::SubWindowOf(const QString& caption) const {
    for (QMdiSubWindow* sub : cxPageControl1->subWindowList(QMdiArea::CreationOrder))
        if (sub->widget() && sub->widget()->windowTitle() == caption)
            return sub;
    return nullptr;
}

// A minimised window comes back maximised; any other comes to the front as it is, maximised unless the
// windows are cascaded or tiled.
void TFrm_Main::BringToFront(QMdiSubWindow* sub) {
    if (sub->isMinimized() || (!m_arranged && !sub->isMaximized())) {
        sub->showMaximized();
        cxPageControl1->setActiveSubWindow(sub);
        return;
    }
    setUpdatesEnabled(false);
    cxPageControl1->setActiveSubWindow(sub);
    sub->show();
    sub->raise();
    setUpdatesEnabled(true);
}

void TFrm_Main::SetArranged(bool arranged) {
    m_arranged = arranged;
}

bool TFrm_Main::ActivateChildByCaption(const QString& caption) {
    QMdiSubWindow* sub = SubWindowOf(caption);
    if (!sub)
        return false;
    BringToFront(sub);
    return true;
}

void TFrm_Main::AddTabForActiveChild() {
    if (QMdiSubWindow* sub = cxPageControl1->activeSubWindow())
        cxPageControl1->setActiveSubWindow(sub);
    ShowCloseButtonOnActiveTab();
}

void TFrm_Main::AddChildWindow(QWidget* child) {
    if (MainClientWidth > 0 && MainClientHeight > 0)
        child->resize(MainClientWidth, MainClientHeight);
    QMdiSubWindow* sub = cxPageControl1->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The frame is no stop of Tab: given the focus it hands it on to a control of its own and is told to an
    // assistive client as focused after that control.
    sub->setFocusPolicy(Qt::ClickFocus);
    // Ctrl+F4 closes the window as Ctrl+W and its tab's close button do: the frame's own close command takes
    // it where the desktop's keys leave it out.
    const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
    for (QAction* command : sub->systemMenu() ? sub->systemMenu()->actions() : QList<QAction*>())
        if (command->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)) &&
            !command->shortcuts().contains(ctrlF4))
            command->setShortcuts(command->shortcuts() << ctrlF4);
    // After a cascade or tile, maximising a window shows the windows maximised again.
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates old, Qt::WindowStates now) {
                if (!m_tabsBusy && (now & Qt::WindowMaximized) && !(old & Qt::WindowMaximized))
                    SetArranged(false);
            });
    sub->showMaximized();
    cxPageControl1->setActiveSubWindow(sub);
    AddTabForActiveChild();
}

bool TFrm_Main::OpenTabWindow(const QString& caption, const std::function<QWidget*(TFrm_Main&)>& make) {
    if (ActivateChildByCaption(caption))
        return true;
    if (QWidget* child = make(*this))
        AddChildWindow(child);
    return false;
}

// An activated window shows maximised unless the windows are arranged; a minimised one stays so until its
// tab is clicked.
void TFrm_Main::cxPageControl1Change(QMdiSubWindow* tab) {
    if (tab && !m_tabsBusy && !m_arranged && !tab->isMinimized() && !tab->isMaximized()) {
        m_tabsBusy = true;
        tab->showMaximized();
        m_tabsBusy = false;
    }
    ShowCloseButtonOnActiveTab();
}

// The tab bar shows the close button on the active tab only; the navigation page has none.
void TFrm_Main::ShowCloseButtonOnActiveTab() {
    QTabBar* bar = cxPageControl1->findChild<QTabBar*>();
    if (!bar)
        return;
    bar->setExpanding(false);
    for (int i = 0; i < bar->count(); ++i) {
        const bool show = i == bar->currentIndex() && bar->tabText(i) != NavigationCaption;
        for (QTabBar::ButtonPosition side : {QTabBar::LeftSide, QTabBar::RightSide})
            if (QWidget* button = bar->tabButton(i, side)) {
                button->setVisible(show);
                button->setAccessibleName(QStringLiteral("关闭") + bar->tabText(i));
            }
    }
}

bool TFrm_Main::focusNextPrevChild(bool next) {
    return ui::focusNextPrevPastHiddenTabs(this, cxPageControl1, next) ||
           QMainWindow::focusNextPrevChild(next);
}

void TFrm_Main::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TFrm_Main::FormResize() {
    EnforceMinSize(this);
    const QWidget* client = centralWidget();
    MainClientWidth = client ? client->width() : width();
    MainClientHeight = client ? client->height() : height();
}
