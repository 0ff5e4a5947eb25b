#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/Rights.h"
#include "core/ui/OpenExternal.h"
#include "platform/ui/CalculatorPanel.h"
#include "platform/ui/LargeMenuStyle.h"
#include "platform/ui/Ribbon.h"
#include "shell/CalculatorWindow.h"
#include "shell/Clt_DM2.h"
#include "shell/KVX91Clt.h"
#include "shell/LunarCalendar.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "shell/MainStatusBar.h"
#include "shell/MainTabs.h"
#include "shell/ProgramHooks.h"
#include "shell/XT_Welcome.h"
#include "support/LoginDriver.h"
#include "support/MessageRecorder.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/ScopedEnv.h"
#include "support/TempAppFolder.h"

#include "support/TabChildWindow.h"
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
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
        AppHooks = {};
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
    QTabBar* tabBar() const { return main->cxPageControl1->findChild<QTabBar*>(); }
    // The tab bar as it is seen: each tab's caption, followed by "×" where its close button shows.
    QStringList shownTabs() const {
        QStringList shown;
        QTabBar* bar = tabBar();
        if (!bar || !bar->isVisibleTo(main))
            return shown;
        for (int i = 0; i < bar->count(); ++i) {
            const QWidget* close = bar->tabButton(i, QTabBar::RightSide);
            shown << bar->tabText(i) + (close && !close->isHidden() ? QStringLiteral("×") : QString());
        }
        return shown;
    }
    // Clicks the tab as the operator does and lets the area answer.
    void clickTab(const QString& caption) {
        QTabBar* bar = tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == caption)
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        QTest::qWait(20);
    }
    QMdiSubWindow* sub(const QString& caption) const {
        for (QMdiSubWindow* s : main->cxPageControl1->subWindowList())
            if (s->windowTitle() == caption)
                return s;
        return nullptr;
    }
    // Clicks the status bar's panel whose text starts so.
    void clickPanel(const QString& start) {
        for (QLabel* panel : main->dxRibbonStatusBar1->findChildren<QLabel*>())
            if (panel->text().startsWith(start))
                QTest::mouseClick(panel, Qt::LeftButton);
    }
    void command(const char* name) {
        ASSERT_TRUE(RunMainCommand(*main, QString::fromLatin1(name))) << name;
        QTest::qWait(20);
    }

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

// The application menu's items are large: a 32-pixel picture, the caption and a description below it.
TEST_F(MainWindowTest, ApplicationMenuShowsLargeItemsWithTheirDescriptions) {
    QMenu* menu = main->dxRibbon1->applicationMenu();
    menu->popup(main->dxRibbon1->applicationButton()->mapToGlobal(QPoint(0, 0)));
    QTest::qWait(20);
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const QString description = ui::menuItemDescription(action);
        EXPECT_FALSE(description.isEmpty()) << action->text().toStdString();
        const QRect item = menu->actionGeometry(action);
        EXPECT_GE(item.height(), 48) << action->text().toStdString();
        EXPECT_GT(item.width(), 32 + menu->fontMetrics().horizontalAdvance(description))
            << action->text().toStdString();
    }
    EXPECT_EQ(ui::menuItemDescription(main->CommandAction("B_S_Close2")),
              QStringLiteral("备份数据并退出本软件"));
    menu->hide();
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

// Cascaded or tiled windows keep their tabs, with the close button on the active tab only; a tab click
// brings its window forward as it stands, and maximising one shows them maximised again.
TEST_F(MainWindowTest, CascadeAndTileKeepTheTabs) {
    for (const char* arrange : {"B_C_Cd", "B_C_Pp"}) {
        SCOPED_TRACE(arrange);
        openTab("客户目录");
        openTab("单据查询");
        command(arrange);
        EXPECT_EQ(shownTabs(), QStringList({"导航窗口", "客户目录", "单据查询×"}));
        for (QMdiSubWindow* s : main->cxPageControl1->subWindowList()) {
            EXPECT_FALSE(s->isMaximized()) << s->windowTitle().toStdString();
            EXPECT_FALSE(s->isMinimized()) << s->windowTitle().toStdString();
        }
        EXPECT_NE(sub("客户目录")->pos(), sub("单据查询")->pos());
        if (QByteArray(arrange) == "B_C_Pp")
            EXPECT_FALSE(sub("客户目录")->geometry().intersects(sub("单据查询")->geometry()));

        const QRect arranged = sub("客户目录")->geometry();
        clickTab("客户目录");
        EXPECT_EQ(activeTab(), QStringLiteral("客户目录"));
        EXPECT_EQ(sub("客户目录")->geometry(), arranged);
        EXPECT_EQ(shownTabs(), QStringList({"导航窗口", "客户目录×", "单据查询"}));

        sub("客户目录")->showMaximized();
        QTest::qWait(20);
        EXPECT_EQ(shownTabs(), QStringList({"导航窗口", "客户目录×", "单据查询"}));
        clickTab("导航窗口");
        EXPECT_EQ(activeTab(), QStringLiteral("导航窗口"));
        EXPECT_TRUE(sub("导航窗口")->isMaximized());
        EXPECT_EQ(shownTabs(), QStringList({"导航窗口", "客户目录", "单据查询"}));

        main->B_C_QbgbClick();
        deferredDeletes();
    }
}

// After "全部最小化" the navigation page fills the area; a tab click brings its window back maximised.
TEST_F(MainWindowTest, MinimiseAllThenATabBringsItsWindowBackMaximised) {
    openTab("客户目录");
    openTab("单据查询");
    command("B_C_Cd");
    command("B_C_Qbzxh");
    EXPECT_TRUE(sub("客户目录")->isMinimized());
    EXPECT_TRUE(sub("单据查询")->isMinimized());
    EXPECT_EQ(activeTab(), QStringLiteral("导航窗口"));
    EXPECT_TRUE(sub("导航窗口")->isMaximized());
    EXPECT_EQ(sub("导航窗口")->size(), main->cxPageControl1->viewport()->size());
    EXPECT_EQ(shownTabs(), QStringList({"导航窗口", "客户目录", "单据查询"}));

    clickTab("客户目录");
    EXPECT_EQ(activeTab(), QStringLiteral("客户目录"));
    EXPECT_FALSE(sub("客户目录")->isMinimized());
    EXPECT_TRUE(sub("客户目录")->isMaximized());
    EXPECT_EQ(shownTabs(), QStringList({"导航窗口", "客户目录×", "单据查询"}));
}

TEST_F(MainWindowTest, ArrangeIconsLinesUpTheMinimisedWindowsAndKeepsTheTabs) {
    openTab("客户目录");
    openTab("单据查询");
    command("B_C_Qbzxh");
    command("B_C_Pltb");
    EXPECT_EQ(shownTabs(), QStringList({"导航窗口", "客户目录", "单据查询"}));
    const int bottom = main->cxPageControl1->viewport()->height();
    EXPECT_EQ(sub("客户目录")->geometry().bottom() + 1, bottom);
    EXPECT_EQ(sub("单据查询")->geometry().bottom() + 1, bottom);
    EXPECT_EQ(sub("客户目录")->x(), 0);
    EXPECT_EQ(sub("单据查询")->x(), sub("客户目录")->width());
    EXPECT_TRUE(sub("导航窗口")->isMaximized());
}

// A close request (the system menu, Ctrl+F4) minimises the page; its tab brings it back.
TEST_F(MainWindowTest, NavigationPageIsMinimisedByACloseRequest) {
    openTab("客户目录");
    QMdiSubWindow* page = sub(QStringLiteral("导航窗口"));
    ASSERT_NE(page, nullptr);
    main->ActivateChildByCaption(QStringLiteral("导航窗口"));
    page->close();
    deferredDeletes();
    EXPECT_EQ(tabs(), QStringList({"导航窗口", "客户目录"}));
    EXPECT_TRUE(page->isMinimized());
    clickTab(QStringLiteral("导航窗口"));
    EXPECT_TRUE(page->isMaximized());
}

TEST_F(MainWindowTest, NavigationPageKeepsItsMinimumSize) {
    QWidget* page = sub(QStringLiteral("导航窗口"))->widget();
    page->resize(600, 300);
    EXPECT_EQ(page->size(), QSize(835, 500));
    page->resize(900, 457);
    EXPECT_EQ(page->size(), QSize(900, 500));
}

// The pictures of the link under the pointer show faded, as the page's script has them; the page's table
// is as high as the page.
TEST_F(MainWindowTest, NavigationPageFadesTheHoveredLinksPictureAndFillsItsHeight) {
    auto* page = qobject_cast<TFrm_XT_Welcome*>(sub(QStringLiteral("导航窗口"))->widget());
    ASSERT_NE(page, nullptr);
    QTextBrowser* browser = page->CppWebBrowser1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->source().isEmpty(); }, 5000));
    QTextDocument* document = browser->document();
    const auto picturesOf = [&](const QString& link) {
        QList<std::pair<QTextImageFormat, int>> pictures; // format, position
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                    f.isValid() && f.anchorHref() == link)
                    pictures.append({f, it.fragment().position()});
        return pictures;
    };
    const auto alphaOf = [&](const QString& name) {
        const QVariant picture = document->resource(QTextDocument::ImageResource, QUrl(name));
        QImage image = picture.typeId() == QMetaType::QImage       ? picture.value<QImage>()
                       : picture.typeId() == QMetaType::QByteArray ? QImage::fromData(picture.toByteArray())
                                                                   : picture.value<QPixmap>().toImage();
        image = image.convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque = std::max(opaque, qAlpha(image.pixel(x, y)));
        return opaque;
    };
    const auto pictures = picturesOf(QStringLiteral("ShowForm_SHKD"));
    ASSERT_EQ(pictures.size(), 1);
    const QString own = pictures[0].first.name();
    EXPECT_EQ(own, QStringLiteral("images/shkd.png"));
    const int ownAlpha = alphaOf(own);
    ASSERT_GT(ownAlpha, 0);
    // The pointer moves onto the picture, then away to an empty part of the page.
    // The pointer's moves as the window system delivers them to the page.
    const auto pointerAt = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, browser->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(browser->viewport(), &move);
    };
    QPoint onLink(-1, -1);
    for (int y = 0; y < browser->viewport()->height() && onLink.x() < 0; y += 4)
        for (int x = 0; x < browser->viewport()->width() && onLink.x() < 0; x += 4)
            if (browser->anchorAt(QPoint(x, y)) == QStringLiteral("ShowForm_SHKD"))
                onLink = QPoint(x + 8, y + 8);
    ASSERT_GE(onLink.x(), 0);
    pointerAt(onLink);
    QTest::qWait(20);
    const auto over = picturesOf(QStringLiteral("ShowForm_SHKD"));
    ASSERT_EQ(over.size(), 1);
    EXPECT_NE(over[0].first.name(), own);
    EXPECT_NEAR(alphaOf(over[0].first.name()), ownAlpha * 0.8, 2);
    EXPECT_EQ(picturesOf(QStringLiteral("ShowForm_DJCX"))[0].first.name(), QStringLiteral("images/djcx.png"));
    pointerAt(QPoint(2, browser->viewport()->height() - 2));
    QTest::qWait(20);
    EXPECT_EQ(picturesOf(QStringLiteral("ShowForm_SHKD"))[0].first.name(), own);

    QTextTable* table = nullptr;
    for (QTextFrame* frame : document->rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    ASSERT_NE(table, nullptr);
    for (const QSize size : {QSize(1000, 600), QSize(1200, 700)}) {
        page->resize(size);
        const qreal height = browser->viewport()->height() - 2 * document->documentMargin();
        EXPECT_NEAR(document->documentLayout()->frameBoundingRect(table).height(), height, 1.0)
            << size.height();
    }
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
    QList<MainLoginMode> modes;
    AppHooks.showLoginDialog = [&](MainLoginMode mode) {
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
    EXPECT_EQ(modes, QList<MainLoginMode>{MainLoginMode::ChangeOperator});
    EXPECT_EQ(main->IsReload, 1);
    WaitForWorkers();
    EXPECT_TRUE(main->LockTM->isActive());
}

TEST_F(MainWindowTest, IdleTimerLocksOnlyWhenIdleMinutesAreSet) {
    int locks = 0;
    AppHooks.idleLockDue = [] { return true; };
    AppHooks.showLoginDialog = [&](MainLoginMode mode) {
        locks += mode == MainLoginMode::Lock;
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
    AppHooks.exitBackup = [&] { ++backups; };
    AppHooks.runUpgrader = [&] { ++upgrades; };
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

// Qt's own texts (standard buttons, the file dialog) are in Chinese after the start.
TEST_F(MainWindowTest, QtsOwnTextsAreChinese) {
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
    QFileDialog dialog(main, QStringLiteral("导出"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    const auto* fileName = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(lookIn, nullptr);
    ASSERT_NE(fileName, nullptr);
    for (const QLabel* label : {lookIn, fileName}) {
        const QString text = label->text();
        EXPECT_FALSE(text.isEmpty());
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00; }))
            << text.toStdString();
    }
}

// Without a calculator program on the desktop, "计算器" opens the program's own, once.
TEST_F(MainWindowTest, CalculatorIsTheProgramsOwnWhereTheDesktopHasNone) {
    QTemporaryDir noPrograms;
    kvxtest::ScopedEnv path("PATH", QFile::encodeName(noPrograms.path()));
    ASSERT_TRUE(RunMainCommand(*main, "B_T_Jsq"));
    auto* calculator = main->findChild<TFrm_Calculator*>();
    ASSERT_NE(calculator, nullptr);
    EXPECT_TRUE(calculator->isVisible());
    EXPECT_EQ(calculator->windowTitle(), QStringLiteral("计算器"));
    EXPECT_TRUE(messages.requests().isEmpty()) << messages.lastText().toStdString();
    QTest::keyClicks(calculator->Panel_Keys, "12.5*4-8=");
    EXPECT_EQ(calculator->Panel_Keys->displayText(), QStringLiteral("42"));
    EXPECT_TRUE(calculator->isVisible()) << "the result stays shown";
    ASSERT_TRUE(RunMainCommand(*main, "B_T_Jsq"));
    EXPECT_EQ(main->findChildren<TFrm_Calculator*>(), QList<TFrm_Calculator*>{calculator});
    const QPointer<TFrm_Calculator> open = calculator;
    QTest::keyClick(calculator->Panel_Keys, Qt::Key_Escape);
    deferredDeletes();
    EXPECT_TRUE(open.isNull()) << "Esc closes it";
}

TEST_F(MainWindowTest, CalculatorIsTheDesktopsWhereThereIsOne) {
    QTemporaryDir programs;
    const QString marker = programs.filePath("started");
    QFile script(programs.filePath("galculator"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    kvxtest::ScopedEnv path("PATH", QFile::encodeName(programs.path()));
    ASSERT_TRUE(RunMainCommand(*main, "B_T_Jsq"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
    EXPECT_EQ(main->findChild<TFrm_Calculator*>(), nullptr);
    EXPECT_TRUE(messages.requests().isEmpty());
}

// The folders and the web site open with the desktop's programs; where none takes them, the operator is
// told, with the place to reach by hand.
TEST_F(MainWindowTest, FoldersAndTheWebSiteSayWhereNoProgramOpensThem) {
    QList<QUrl> asked;
    bool opens = false;
    const ExternalOpener desktop = SetExternalOpener([&](const QUrl& url) {
        asked << url;
        return opens;
    });
    QDir(folder.file("ErrorLog")).removeRecursively();
    const QString site = QStringLiteral("网址：") + QUrl(WebSiteAddress).toDisplayString();
    const QString root = QStringLiteral("位置：") + QDir::toNativeSeparators(folder.path());
    const struct {
        const char* name;
        std::function<void()> click;
        QUrl url;
        QString message;
    } cases[] = {
        {"ribbon 安装目录", [&] { command("B_T_Azml"); }, QUrl::fromLocalFile(folder.path()),
         QStringLiteral("没有找到可以打开安装目录的程序！\r\n") + root},
        {"ribbon 错误日志", [&] { command("B_T_Cwrz"); }, QUrl::fromLocalFile(folder.file("ErrorLog")),
         QStringLiteral("没有找到可以打开错误日志的程序！\r\n位置：") +
             QDir::toNativeSeparators(folder.file("ErrorLog"))},
        {"menu 官方网站", [&] { command("B_M_URL"); }, QUrl(WebSiteAddress),
         QStringLiteral("没有找到可以打开官方网站的程序！\r\n") + site},
        {"status bar 安装目录", [&] { clickPanel(QStringLiteral("安装目录：")); },
         QUrl::fromLocalFile(folder.path()), QStringLiteral("没有找到可以打开安装目录的程序！\r\n") + root},
        {"status bar 官方网站", [&] { clickPanel(QStringLiteral("官方网站：")); }, QUrl(WebSiteAddress),
         QStringLiteral("没有找到可以打开官方网站的程序！\r\n") + site},
    };
    for (const bool found : {true, false}) {
        opens = found;
        for (const auto& c : cases) {
            asked.clear();
            messages.clear();
            c.click();
            EXPECT_EQ(asked, QList<QUrl>{c.url}) << c.name;
            EXPECT_EQ(messages.lastText(), found ? QString() : c.message) << c.name;
        }
    }
    EXPECT_TRUE(QDir(folder.file("ErrorLog")).exists()) << "an empty folder opens before the first error";
    SetExternalOpener(desktop);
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
