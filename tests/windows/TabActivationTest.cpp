// Which tab is in front once a dialog of the note has closed, with another tab window open beside it.
#include "RunningProgram.h"

#include "shell/Main.h"
#include "shell/MainCommands.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

struct BesideCase {
    const char* name;
    const char* command; // opens the other window; none for the navigation page, open from the start
    const char* caption;
};

void PrintTo(const BesideCase& c, std::ostream* out) {
    *out << c.name;
}

class TabAfterDialog : public kvxtest::RunningProgram, public ::testing::WithParamInterface<BesideCase> {
protected:
    QMdiSubWindow* open(const char* command, const QString& caption) {
        if (command)
            EXPECT_TRUE(RunMainCommand(*main, QString::fromLatin1(command))) << command;
        QMdiSubWindow* sub = nullptr;
        for (QMdiSubWindow* each : main->findChild<QMdiArea*>()->subWindowList())
            if (each->widget() && each->widget()->windowTitle() == caption)
                sub = each;
        EXPECT_NE(sub, nullptr) << caption.toStdString();
        if (sub)
            EXPECT_TRUE(kvxtest::settled(sub->widget())) << caption.toStdString();
        return sub;
    }

    // The main window activated again, as a window manager does once a dialog over it has gone.
    void activateMainAgain() {
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        QTest::qWait(50);
    }

    QString frontTab() const {
        const QTabBar* bar = main->findChild<QMdiArea*>()->findChild<QTabBar*>();
        return bar->currentIndex() >= 0 ? bar->tabText(bar->currentIndex()) : QString();
    }
};

TEST_P(TabAfterDialog, leavesTheNoteInFront) {
    const BesideCase& c = GetParam();
    const QString caption = QString::fromUtf8(c.caption);
    QMdiSubWindow* other = open(c.command, caption);
    QMdiSubWindow* note = open("B_Y_NewShd", QStringLiteral("送货开单"));
    ASSERT_TRUE(other && note);
    QMdiArea* area = note->mdiArea();
    ASSERT_EQ(area->activeSubWindow(), note);
    activateMainAgain();
    ASSERT_EQ(area->activeSubWindow(), note);

    // A modal dialog of the note, shown, typed into and closed; then the main window is active again.
    auto* dialog = new QDialog(note->widget());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("提示"));
    auto* box = new QLineEdit(dialog);
    box->setAccessibleName(QStringLiteral("内容"));
    (new QVBoxLayout(dialog))->addWidget(box);
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QTest::keyClicks(box, QStringLiteral("1"));
    dialog->reject();
    activateMainAgain();

    EXPECT_EQ(area->activeSubWindow(), note) << c.name;
    EXPECT_EQ(frontTab(), QStringLiteral("送货开单")) << c.name;
    EXPECT_TRUE(note->isAncestorOf(QApplication::focusWidget())) << c.name;
    // The other window still comes to the front when its own tab is chosen.
    ASSERT_TRUE(main->ActivateChildByCaption(caption));
    EXPECT_EQ(area->activeSubWindow(), other) << c.name;
    EXPECT_EQ(frontTab(), caption) << c.name;
}

const BesideCase BesideCases[] = {
    {"noteQuery", "B_Y_BillCx", "单据查询"}, {"detailStatistics", "B_Y_BillMxTj", "单据明细统计"},
    {"systemLog", "B_S_SysLog", "系统日志"}, {"updateLog", "B_M_Updatelog", "升级日志"},
    {"navigationPage", nullptr, "导航窗口"},
};

INSTANTIATE_TEST_SUITE_P(, TabAfterDialog, ::testing::ValuesIn(BesideCases),
                         [](const ::testing::TestParamInfo<BesideCase>& info) { return info.param.name; });

} // namespace

namespace {

using TabKeys = kvxtest::RunningProgram;

// Ctrl+F4 and Ctrl+W close the tab window the keys are in, as its tab's close button does; the other stays.
TEST_F(TabKeys, ctrlF4AndCtrlWCloseTheTabWindowTheKeysAreIn) {
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        ASSERT_TRUE(RunMainCommand(*main, QStringLiteral("B_B_CustomerList")));
        QWidget* list = nullptr;
        for (QWidget* child : main->ChildWindows())
            if (child->windowTitle() == QStringLiteral("客户目录"))
                list = child;
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(kvxtest::settled(list));
        QApplication::setActiveWindow(main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        const qsizetype before = main->ChildWindows().size();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && list->isAncestorOf(focus)) << "the keys are not in the window";
        QTest::keySequence(focus, key);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main->ChildWindows().size(), before - 1) << key.toString().toStdString();
        for (QWidget* child : main->ChildWindows())
            EXPECT_NE(child->windowTitle(), QStringLiteral("客户目录")) << key.toString().toStdString();
    }
}

} // namespace

namespace {

struct TabEntry {
    const char* name;
    const char* from; // the control outside the tab windows the keys start on, by object name
    Qt::Key key;
};

void PrintTo(const TabEntry& c, std::ostream* out) {
    *out << c.name;
}

class TabIntoTheFrontWindow : public kvxtest::RunningProgram,
                              public ::testing::WithParamInterface<TabEntry> {};

// Tab from the tab bar and Shift+Tab from the ribbon's first control go into the window in front, whichever
// tab is in front: the first, one between, the last. The tab in front stays, however long the keys go on.
TEST_P(TabIntoTheFrontWindow, leavesTheTabInFront) {
    const TabEntry& c = GetParam();
    for (const char* command : {"B_B_CustomerList", "B_B_GoodsList"})
        ASSERT_TRUE(RunMainCommand(*main, QString::fromLatin1(command))) << command;
    auto* area = main->findChild<QMdiArea*>();
    for (QWidget* child : main->ChildWindows())
        ASSERT_TRUE(kvxtest::settled(child));
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTabBar* bar = area->findChild<QTabBar*>();
    ASSERT_EQ(bar->count(), 3);
    QWidget* from = c.from ? main->findChild<QWidget*>(QString::fromLatin1(c.from)) : bar;
    ASSERT_NE(from, nullptr);
    for (int front = 0; front < bar->count(); ++front) {
        const QString caption = bar->tabText(front);
        SCOPED_TRACE(caption.toStdString());
        bar->setCurrentIndex(front);
        QMdiSubWindow* window = area->currentSubWindow();
        ASSERT_EQ(window->widget()->windowTitle(), caption);
        from->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), from);
        for (int press = 0; press < 30; ++press) {
            QTest::keyClick(QApplication::focusWidget(), c.key);
            EXPECT_EQ(bar->tabText(bar->currentIndex()), caption) << "after " << press + 1 << " presses";
            if (press == 0)
                EXPECT_TRUE(window->isAncestorOf(QApplication::focusWidget()))
                    << "the focus is on " << QApplication::focusWidget()->objectName().toStdString();
        }
    }
}

const TabEntry TabEntries[] = {
    {"tabFromTheTabBar", nullptr, Qt::Key_Tab},
    {"shiftTabFromTheRibbonsFirstControl", "RibbonAppButton", Qt::Key_Backtab},
};

INSTANTIATE_TEST_SUITE_P(, TabIntoTheFrontWindow, ::testing::ValuesIn(TabEntries),
                         [](const ::testing::TestParamInfo<TabEntry>& info) { return info.param.name; });

} // namespace
