// The commands of the ribbon and the application menu that the shell carries out itself.
#include "shell/Main.h"

#include "core/AppGlobals.h"
#include "core/ui/Messages.h"
#include "core/ui/OpenExternal.h"
#include "core/ui/WindowRoutines.h"
#include "shell/About.h"
#include "shell/CalculatorWindow.h"
#include "shell/Clt_TreeList.h"
#include "shell/MainCommands.h"
#include "shell/ProgramHooks.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimer>
#include <QUrl>

namespace {

const QString NavigationTabCaption = QStringLiteral("导航窗口");

void OpenFolder(const QString& folder, const QString& what) {
    QDir().mkpath(folder);
    OpenOrTell(QUrl::fromLocalFile(folder), what);
}

void OpenWebSite() {
    OpenOrTell(QUrl(WebSiteAddress), QStringLiteral("官方网站"));
}

bool IsNavigationPage(const QMdiSubWindow* sub) {
    return sub->widget() && sub->widget()->windowTitle() == NavigationTabCaption;
}

} // namespace

void TFrm_Main::B_B_CustomerTypeClick() {
    ShowCategoryTree(this, QStringLiteral("aa_companytype"), QStringLiteral("companytypeid"),
                     QStringLiteral("客户分类"));
}

void TFrm_Main::B_B_GoodsTypeClick() {
    ShowCategoryTree(this, QStringLiteral("aa_goodstype"), QStringLiteral("goodstypeid"),
                     QStringLiteral("产品分类"));
}

void TFrm_Main::B_B_Close1Click() {
    close();
}

void TFrm_Main::B_S_Close2Click() {
    close();
}

void TFrm_Main::B_T_SxzjzClick() {
    RepairMode = 0;
    StartRepairTableKeys();
}

void TFrm_Main::B_T_SxspmClick() {
    RepairMode = 1;
    StartRepairTableKeys();
}

void TFrm_Main::B_T_SxdnsjClick() {
    StartPcTimeSync();
}

void TFrm_Main::B_T_AzmlClick() {
    OpenFolder(AppRoot, QStringLiteral("安装目录"));
}

// The folder is there even before the first error is logged.
void TFrm_Main::B_T_CwrzClick() {
    OpenFolder(AppPath(QStringLiteral("ErrorLog")), QStringLiteral("错误日志"));
}

// The desktop's calculator, else the program's own.
void TFrm_Main::B_T_JsqClick() {
    for (const char* name :
         {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty() && QProcess::startDetached(program, {}))
            return;
    }
    TFrm_Calculator* calculator = findChild<TFrm_Calculator*>(QString(), Qt::FindDirectChildrenOnly);
    if (!calculator)
        calculator = new TFrm_Calculator(this);
    calculator->show();
    calculator->raise();
    calculator->activateWindow();
    calculator->setFocus();
}

void TFrm_Main::B_C_CdClick() {
    ArrangeWindows([this] { cxPageControl1->cascadeSubWindows(); });
}

void TFrm_Main::B_C_PpClick() {
    ArrangeWindows([this] { cxPageControl1->tileSubWindows(); });
}

// The windows that are not minimised, restored from maximised, then laid out; the tabs stay.
void TFrm_Main::ArrangeWindows(const std::function<void()>& layOut) {
    SetArranged(true);
    m_tabsBusy = true;
    for (QMdiSubWindow* sub : cxPageControl1->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isMinimized())
            sub->showNormal();
    layOut();
    m_tabsBusy = false;
}

// Lines the minimised windows up along the bottom of the area.
void TFrm_Main::B_C_PltbClick() {
    int x = 0;
    const int bottom = cxPageControl1->viewport()->height();
    for (QMdiSubWindow* sub : cxPageControl1->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized())
            continue;
        sub->move(x, bottom - sub->height());
        x += sub->width();
    }
}

void TFrm_Main::B_C_QbgbClick() {
    if (!AskYesNo(QStringLiteral("是否确定全部关闭当前子窗口？")))
        return;
    const QList<QMdiSubWindow*> subs = cxPageControl1->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.crbegin(); it != subs.crend(); ++it)
        if (!IsNavigationPage(*it))
            (*it)->close();
}

void TFrm_Main::B_C_QbzxhClick() {
    const QList<QMdiSubWindow*> subs = cxPageControl1->subWindowList(QMdiArea::CreationOrder);
    m_tabsBusy = true;
    for (auto it = subs.crbegin(); it != subs.crend(); ++it)
        if (!(*it)->isMinimized() && !IsNavigationPage(*it))
            (*it)->showMinimized();
    m_tabsBusy = false;
    // The navigation page, the one window left, fills the area.
    SetArranged(false);
    ActivateChildByCaption(NavigationTabCaption);
}

void TFrm_Main::B_M_ZswjClick() {
    OpenManual();
}

void TFrm_Main::B_M_URLClick() {
    OpenWebSite();
}

void TFrm_Main::B_M_AboutClick() {
    TFrm_About about(this);
    about.exec();
}

void TFrm_Main::dxRibbonStatusBar1Panels1Click() {
    OpenFolder(AppRoot, QStringLiteral("安装目录"));
}

void TFrm_Main::dxRibbonStatusBar1Panels4Click() {
    OpenWebSite();
}

void TFrm_Main::B_S_ChangeOPClick() {
    if (ChildWindows().size() >= 2) {
        ShowInfo(QStringLiteral("请先关闭除【导航窗口】外的所有子窗口！"));
        return;
    }
    LockTM->stop();
    if (AppHooks.showLoginDialog && AppHooks.showLoginDialog(MainLoginMode::ChangeOperator)) {
        IsReload = 1;
        StartMainLoad();
    }
}

void TFrm_Main::B_S_LockClick() {
    LockTM->stop();
    if (AppHooks.showLoginDialog && AppHooks.showLoginDialog(MainLoginMode::Lock)) {
        IsReload = 1;
        StartMainLoad();
    }
}
