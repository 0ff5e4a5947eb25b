#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/Rights.h"
#include "platform/ui/Ribbon.h"
#include "shell/Clt_DM2.h"
#include "shell/KVX91Clt.h"
#include "shell/LunarCalendar.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "shell/MainStatusBar.h"
#include "shell/MainTabs.h"
#include "shell/ShellHooks.h"
#include "shell/XT_Welcome.h"
#include "support/LoginDriver.h"
#include "support/MessageRecorder.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/TempAppFolder.h"

#include "support/TabChildWindow.h"
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using ui::MessageAnswer;

using kvxtest::TabChildWindow;

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isReady());
        CurrentOperatorName = QStringLiteral("管理员");
        CurrentRoleText = QStringLiteral("管理员权限");
        main = StartProgram(folder.path());
        ASSERT_NE(main, nullptr);
        WaitForWorkers();
    }
    void TearDown() override {
        WaitForWorkers();
        for (const QString& name : registered)
            SetCommandHandler(name, {});
        MainShellHooks = {};
        MainLoginLink = {};
        CurrentOperatorName.clear();
        CurrentRoleText.clear();
        CurrentRightCodes.clear();
        IdleLockMinutes = 0;
        ShutdownProgram();
    }
    // Gives the command a handler that counts its runs.
    void record(const QString& name) {
        registered << name;
        SetCommandHandler(name, [this, name](TFrm_Main&) { ran << name; });
    }
    QStringList tabs() const {
        QStringList captions;
        for (QWidget* child : main->ChildWindows())
            captions << child->windowTitle();
        return captions;
    }
    QString activeTab() const {
        QMdiSubWindow* sub = main->cxPageControl1->activeSubWindow();
        return sub && sub->widget() ? sub->widget()->windowTitle() : QString();
    }
    QWidget* openTab(const QString& caption) {
        QWidget* made = nullptr;
        main->OpenTabWindow(caption, [&](TFrm_Main& m) { return made = new TabChildWindow(&m, caption); });
        return made;
    }
    void deferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    kvxtest::PrivateRuntimeFolder runtime;
    kvxtest::TempAppFolder folder;
    kvxtest::MessageRecorder messages{MessageAnswer::Yes};
    kvxtest::LoginDriver login; // the seeded administrator logs in at start
    TFrm_Main* main = nullptr;
    QStringList registered;
    QStringList ran;
};

TEST_F(MainWindowTest, RibbonShowsTheTabsAndTheirButtonsInOrder) {
    ui::Ribbon* ribbon = main->dxRibbon1;
    QStringList tabCaptions;
    for (int i = 0; i < ribbon->tabCount(); ++i)
        tabCaptions << ribbon->tabText(i);
    EXPECT_EQ(tabCaptions, QStringList({"基础数据", "业务", "工具", "窗口", "帮助"}));
    EXPECT_EQ(ribbon->currentTab(), 0);
    QStringList base;
    for (QToolButton* button : ribbon->buttons(0))
        base << button->text();
    EXPECT_EQ(base, QStringList({"系统字典", "部门目录", "员工目录", "客户分类", "客户目录", "导入客户",
                                 "产品分类", "产品目录", "导入产品", "退出系统"}));
    EXPECT_EQ(ribbon->buttons(2).size(), 13);
    EXPECT_EQ(ribbon->applicationButton()->text(), QStringLiteral("系统"));
}

TEST_F(MainWindowTest, ApplicationMenuHoldsItsItemsBetweenLines) {
    QStringList items;
    for (QAction* action : main->dxRibbon1->applicationMenu()->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, QStringList({"公司信息", "-", "系统设置", "系统日志", "-", "更改登陆密码", "更换操作员",
                                  "离开锁定", "-", "退出系统", "-"}));
    EXPECT_EQ(main->CommandAction("B_S_Lock")->shortcut(), QKeySequence(Qt::Key_F12));
}

TEST_F(MainWindowTest, CommandWithoutItsWindowIsShownDisabledAndDoesNothing) {
    QAction* customers = main->CommandAction("B_B_CustomerList");
    ASSERT_NE(customers, nullptr);
    EXPECT_FALSE(customers->isEnabled());
    EXPECT_FALSE(RunMainCommand(*main, "B_B_CustomerList"));
    EXPECT_TRUE(messages.requests().isEmpty());
    EXPECT_TRUE(main->CommandAction("B_T_Sxzjz")->isEnabled());
    EXPECT_TRUE(main->CommandAction("B_M_About")->isEnabled());
}

// Every guarded command refuses an operator without its right or role, with the refusal of its code.
TEST_F(MainWindowTest, EveryGuardedCommandChecksItsRightOrRole) {
    CurrentRoleText = QStringLiteral("其他权限");
    CurrentRightCodes.clear();
    for (const MainCommand& command : MainCommands()) {
        const QString name = QString::fromLatin1(command.name);
        if (command.check == CommandCheck::None)
            continue;
        record(name);
        messages.clear();
        EXPECT_FALSE(RunMainCommand(*main, name)) << command.name;
        const QString refusal = command.check == CommandCheck::Right
                                    ? RefusalTextForCode(QString::fromLatin1(command.rightCode))
                                    : AdminRefusalText();
        EXPECT_EQ(messages.texts(), QStringList{refusal}) << command.name;
        if (command.check == CommandCheck::Right) {
            CurrentRightCodes = QString::fromLatin1(command.rightCode);
            messages.clear();
            EXPECT_TRUE(RunMainCommand(*main, name)) << command.name;
            EXPECT_TRUE(messages.requests().isEmpty()) << command.name;
            CurrentRightCodes.clear();
        }
    }
    EXPECT_EQ(ran.size(), 18); // each command with a right code ran once, once granted
}

TEST_F(MainWindowTest, RefusalNamesTheFunctionAndOperationOfTheCommand) {
    CurrentRoleText = QStringLiteral("其他权限");
    record("B_T_Yssj");
    record("B_Y_NewShd");
    RunMainCommand(*main, "B_T_Yssj");
    RunMainCommand(*main, "B_Y_NewShd");
    EXPECT_EQ(messages.texts(), QStringList({"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在"
                                             "员工目录->员工资料->数据压缩中添加【新增】权限！",
                                             "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在"
                                             "员工目录->员工资料->送货开单中添加【浏览】权限！"}));
    EXPECT_EQ(messages.requests().front().title, QStringLiteral("提示"));
}

TEST_F(MainWindowTest, AdministratorPassesEveryCheck) {
    for (const MainCommand& command : MainCommands())
        if (command.check != CommandCheck::None)
            record(QString::fromLatin1(command.name));
    for (const QString& name : registered)
        EXPECT_TRUE(RunMainCommand(*main, name)) << name.toStdString();
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(MainWindowTest, FirstLoadFillsCaptionStatusBarAndOpensTheNavigationPage) {
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Tolvane送货单打印软件9.1"));
    const QDate today = QDate::currentDate();
    const TMainStatusBar* bar = main->dxRibbonStatusBar1;
    EXPECT_EQ(bar->panelText(0), QStringLiteral("就绪"));
    EXPECT_EQ(bar->panelText(1), QStringLiteral("安装目录：") + folder.path());
    EXPECT_EQ(bar->panelText(2), QStringLiteral("今天是：") + today.toString("yyyy-MM-dd") + " " +
                                     WeekdayText(today) + " " + LunarDateText(today));
    EXPECT_EQ(bar->panelText(3), QStringLiteral("管理员[管理员权限]"));
    EXPECT_EQ(bar->panelText(4), QStringLiteral("官方网站：") + WebSiteAddress);
    EXPECT_TRUE(main->LockTM->isActive());
    EXPECT_EQ(tabs(), QStringList{"导航窗口"});
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(MainWindowTest, SoftnameReplacesTheCaptionUnlessBlank) {
    softname = QStringLiteral("  五金店送货单 ");
    main->UpdateCaptionAndStatus();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("  五金店送货单 "));
    softname = QStringLiteral(" \t ");
    main->UpdateCaptionAndStatus();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Tolvane送货单打印软件9.1"));
    softname.clear();
}

TEST_F(MainWindowTest, LaterLoadOpensNoSecondNavigationPage) {
    main->IsReload = 1;
    main->StartMainLoad();
    WaitForWorkers();
    EXPECT_EQ(tabs(), QStringList{"导航窗口"});
}

TEST_F(MainWindowTest, OpenWindowIsActivatedInsteadOfOpeningASecond) {
    QWidget* first = openTab("客户目录");
    ASSERT_NE(first, nullptr);
    openTab("单据查询");
    EXPECT_EQ(activeTab(), QStringLiteral("单据查询"));
    EXPECT_EQ(openTab("客户目录"), nullptr);
    EXPECT_EQ(activeTab(), QStringLiteral("客户目录"));
    EXPECT_EQ(tabs(), QStringList({"导航窗口", "客户目录", "单据查询"}));
}

TEST_F(MainWindowTest, MinimisedWindowComesBackMaximised) {
    QWidget* child = openTab("客户目录");
    openTab("单据查询");
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->showMinimized();
    EXPECT_TRUE(main->ActivateChildByCaption("客户目录"));
    EXPECT_TRUE(sub->isMaximized());
}

TEST_F(MainWindowTest, NavigationPageCannotBeClosed) {
    main->cxPageControl1->subWindowList().first()->close();
    deferredDeletes();
    EXPECT_EQ(tabs(), QStringList{"导航窗口"});
}

TEST_F(MainWindowTest, CloseAllAnsweredNoKeepsEveryWindowAndYesLeavesTheNavigationPage) {
    openTab("客户目录");
    openTab("单据查询");
    messages.queueAnswer(MessageAnswer::No);
    main->B_C_QbgbClick();
    EXPECT_EQ(messages.lastText(), QStringLiteral("是否确定全部关闭当前子窗口？"));
    EXPECT_EQ(tabs().size(), 3);
    main->B_C_QbgbClick();
    deferredDeletes();
    EXPECT_EQ(tabs(), QStringList{"导航窗口"});
}

TEST_F(MainWindowTest, ChangeOfOperatorNeedsTheOtherWindowsClosed) {
    QList<LoginLink::Mode> modes;
    MainLoginLink.showLoginDialog = [&](LoginLink::Mode mode) {
        modes << mode;
        return true;
    };
    openTab("客户目录");
    main->B_S_ChangeOPClick();
    EXPECT_EQ(messages.texts(), QStringList{"请先关闭除【导航窗口】外的所有子窗口！"});
    EXPECT_TRUE(modes.isEmpty());
    main->ChildWindows().last()->close();
    deferredDeletes();
    main->B_S_ChangeOPClick();
    EXPECT_EQ(modes, QList<LoginLink::Mode>{LoginLink::ChangeOperator});
    EXPECT_EQ(main->IsReload, 1);
    WaitForWorkers();
    EXPECT_TRUE(main->LockTM->isActive());
}

TEST_F(MainWindowTest, IdleTimerLocksOnlyWhenIdleMinutesAreSet) {
    int locks = 0;
    MainLoginLink.idleLockDue = [] { return true; };
    MainLoginLink.showLoginDialog = [&](LoginLink::Mode mode) {
        locks += mode == LoginLink::Lock;
        return false;
    };
    IdleLockMinutes = 0;
    main->LockTMTimer();
    EXPECT_EQ(locks, 0);
    IdleLockMinutes = 1;
    main->LockTMTimer();
    EXPECT_EQ(locks, 1);
    EXPECT_FALSE(main->LockTM->isActive()); // a cancelled lock leaves the timer off
}

TEST_F(MainWindowTest, ExitQuestionAnsweredNoKeepsTheProgramRunning) {
    messages.queueAnswer(MessageAnswer::No);
    main->close();
    EXPECT_EQ(messages.texts(), QStringList{"是否确定退出系统？"});
    EXPECT_EQ(messages.requests().front().title, QStringLiteral("询问"));
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->LockTM->isActive());
    EXPECT_EQ(RunningWorkerCount(), 0);
}

TEST_F(MainWindowTest, ExitRunsTheBackupHookAndRemovesTheScratchFolder) {
    QDir(folder.path()).mkpath("Tmp/sub");
    QFile(folder.file("Tmp/sub/a.txt")).open(QIODevice::WriteOnly);
    int backups = 0, upgrades = 0;
    MainShellHooks.exitBackup = [&] { ++backups; };
    MainShellHooks.runUpgrader = [&] { ++upgrades; };
    main->close();
    WaitForWorkers();
    EXPECT_EQ(messages.texts(), QStringList{"是否确定退出系统？"});
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(upgrades, 1);
    EXPECT_FALSE(QDir(folder.file("Tmp")).exists());
    EXPECT_EQ(WaitTextBackup, QStringLiteral("正在备份数据，请稍候......"));
}

TEST_F(MainWindowTest, WaitingUpgraderSkipsTheQuestionAndBackupOffChangesTheWaitText) {
    QFile(UpgraderPath).open(QIODevice::WriteOnly);
    UpdateCancelled = false;
    QFile config(folder.file("config.ini"));
    config.open(QIODevice::Append);
    config.write("[Bak_Cfg]\r\nB_flag0=0\r\n");
    config.close();
    main->close();
    WaitForWorkers();
    UpdateCancelled = true;
    EXPECT_TRUE(messages.requests().isEmpty());
    EXPECT_EQ(WaitTextBackup, QStringLiteral("正在退出系统，请稍候......"));
}

TEST_F(MainWindowTest, NavigationPageIsWrittenWithItsTenLinks) {
    QFile page(folder.file("Navigator/index.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    EXPECT_EQ(text, TFrm_XT_Welcome::PageText());
    for (const char* link :
         {"ShowForm_KHML", "ShowForm_CPML", "ShowForm_PLDRKSHD", "ShowForm_DJCX", "ShowForm_SHKD",
          "ShowForm_HZTJ", "ShowForm_MXTJ", "ShowForm_XTSZ", "ShowForm_WDSZ", "ShowForm_DYPZ"})
        EXPECT_TRUE(text.contains(QStringLiteral("href=\"%1\"").arg(link))) << link;
    EXPECT_TRUE(text.contains(QStringLiteral("<title>无标题文档</title>")));
}

TEST_F(MainWindowTest, NavigationLinksRunTheRibbonCommandsWithTheirChecks) {
    auto* page = main->findChild<TFrm_XT_Welcome*>();
    ASSERT_NE(page, nullptr);
    record("B_Y_NewShd");
    record("B_S_SysSet");
    EXPECT_FALSE(page->CppWebBrowser1BeforeNavigate2("ShowForm_SHKD"));
    EXPECT_EQ(ran, QStringList{"B_Y_NewShd"});
    CurrentRoleText = QStringLiteral("其他权限");
    EXPECT_FALSE(page->CppWebBrowser1BeforeNavigate2("file:///x/Navigator/ShowForm_XTSZ"));
    EXPECT_EQ(messages.texts(), QStringList{AdminRefusalText()});
    EXPECT_EQ(ran, QStringList{"B_Y_NewShd"});
}

TEST_F(MainWindowTest, OtherLinksOpenNothing) {
    auto* page = main->findChild<TFrm_XT_Welcome*>();
    ASSERT_NE(page, nullptr);
    record("B_Y_NewShd");
    EXPECT_TRUE(page->CppWebBrowser1BeforeNavigate2(folder.file("Navigator/index.html")));
    EXPECT_FALSE(page->CppWebBrowser1BeforeNavigate2("https://example.com/download.exe"));
    EXPECT_FALSE(page->CppWebBrowser1BeforeNavigate2("ShowForm_shkd"));
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(MainWindowTest, EditedNavigationPageIsWrittenAgainWhenThePageOpens) {
    QFile::remove(folder.file("Navigator/index.html"));
    auto* page = new TFrm_XT_Welcome(main);
    WaitForWorkers();
    QFile written(folder.file("Navigator/index.html"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), TFrm_XT_Welcome::PageText());
    delete page;
}

} // namespace
