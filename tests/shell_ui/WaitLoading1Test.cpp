/*
 * Checks the wait window in its three uses: built alone, shared through the global
 * Frm_WaitLoading1, and made for one dialog by SetModalWaitVisible. The shared tests get a fresh
 * global window from a fixture and show it either directly with SetSharedWaitVisible or from a
 * worker's job, through a scope object whose end hides it again. A test that starts a worker calls
 * WaitForWorkers() before it reads the outcome.
 */
#include "shell/WaitLoading1.h"
#include "core/MyAnonymousProcedure.h"
#include "platform/ui/ActivityIndicator.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QSemaphore>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(WaitLoading1, NewWindowSpinsWithoutAnExplicitStart) {
    TFrm_WaitLoading1 wait;
    EXPECT_TRUE(wait.ActivityIndicator1->isAnimating());
    EXPECT_EQ(wait.LB_Content->text(), QStringLiteral("正在加载数据，请稍候......"));
    EXPECT_EQ(wait.size(), QSize(450, 180));
    EXPECT_TRUE(wait.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(wait.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The widgets carry their member names as object names, so a lookup by name finds the same
    // objects.
    EXPECT_EQ(wait.findChild<QLabel*>(QStringLiteral("LB_Content")), wait.LB_Content);
    EXPECT_EQ(wait.findChild<ui::ActivityIndicator*>(QStringLiteral("ActivityIndicator1")),
              wait.ActivityIndicator1);
}

TEST(WaitLoading1, ClearAndStopEmptiesTheTextAndStopsTheIndicator) {
    TFrm_WaitLoading1 wait;
    wait.ClearAndStopIndicator();
    EXPECT_TRUE(wait.LB_Content->text().isEmpty());
    EXPECT_FALSE(wait.ActivityIndicator1->isAnimating());
}

class SharedWait : public ::testing::Test {
protected:
    void SetUp() override {
        Frm_WaitLoading1 = new TFrm_WaitLoading1();
        // A new window already spins and holds its default text; clearing it gives each test the
        // idle state to start from.
        Frm_WaitLoading1->ClearAndStopIndicator();
        caller.show();
    }
    void TearDown() override {
        // A job still running may use the shared window, so the workers end before it is deleted.
        WaitForWorkers();
        delete Frm_WaitLoading1.data();
    }
    QWidget caller;
};

// The defaults are the opposite of what a wait in progress shows, so a job that never took its
// snapshot fails the checks.
struct WaitState {
    bool callerEnabled = true;
    bool waitVisible = false;
    QString text;
    bool spinning = false;
};

WaitState StateOf(const QWidget& caller) {
    return {caller.isEnabled(), Frm_WaitLoading1->isVisible(), Frm_WaitLoading1->LB_Content->text(),
            Frm_WaitLoading1->ActivityIndicator1->isAnimating()};
}

TEST_F(SharedWait, DisablesTheCallerWhileTheJobRunsAndEnablesItAgainWhenTheJobThrows) {
    WaitState during;
    StartWorker(&caller, [&](Worker<QWidget>& w) {
        auto wait = SharedWaitScope(w, QStringLiteral("正在保存数据，请稍候......"));
        // Taken while the scope object is alive. The job writes to a local of the test by
        // reference, which holds because the test waits for the workers before it returns.
        w.sync([&](QWidget& f) { during = StateOf(f); });
        // Unwinding destroys the scope object, and that alone has to hide the window and enable
        // the caller.
        throw std::runtime_error("save failed");
    });
    WaitForWorkers();
    EXPECT_FALSE(during.callerEnabled);
    EXPECT_TRUE(during.waitVisible);
    EXPECT_EQ(during.text, QStringLiteral("正在保存数据，请稍候......"));
    EXPECT_TRUE(during.spinning);
    const WaitState after = StateOf(caller);
    EXPECT_TRUE(after.callerEnabled);
    EXPECT_FALSE(after.waitVisible);
    EXPECT_TRUE(after.text.isEmpty());
    EXPECT_FALSE(after.spinning);
}

TEST_F(SharedWait, WindowOwnStepAddsToTheSharedOne) {
    struct ListWindow : QWidget {
        void SetWaitVisible(bool show, const QString& text, int focusMode) {
            SetSharedWaitVisible(this, show, text);
            steps << focusMode;
        }
        QList<int> steps;
    } list;
    StartWorker(&list, [](Worker<ListWindow>& w) {
        // The scope ends with the job at once, so the window's step runs twice, to show and to
        // hide, each time with focus mode 0: hence {0, 0}.
        auto wait = w.waitStep(&ListWindow::SetWaitVisible, QStringLiteral("正在加载数据，请稍候......"), 0);
    });
    WaitForWorkers();
    EXPECT_EQ(list.steps, QList<int>({0, 0}));
    EXPECT_TRUE(list.isEnabled());
    EXPECT_FALSE(Frm_WaitLoading1->isVisible());
}

TEST_F(SharedWait, WaitWindowGoesWhenTheWindowThatShowedItIsDestroyed) {
    auto* window = new QWidget;
    window->show();
    SetSharedWaitVisible(window, true, QStringLiteral("正在加载数据，请稍候......"));
    ASSERT_TRUE(Frm_WaitLoading1->isVisible());
    // No hide is asked for here; the end of the window that showed the wait has to do it.
    delete window;
    EXPECT_FALSE(Frm_WaitLoading1->isVisible());
    EXPECT_TRUE(Frm_WaitLoading1->LB_Content->text().isEmpty());
}

TEST_F(SharedWait, LaterShowReplacesTheTextAndTheFirstHideHidesItForBoth) {
    QWidget other;
    other.show();
    SetSharedWaitVisible(&caller, true, QStringLiteral("一"));
    SetSharedWaitVisible(&other, true, QStringLiteral("二"));
    EXPECT_EQ(Frm_WaitLoading1->LB_Content->text(), QStringLiteral("二"));
    // The shared window does not count its users: this hide takes it down although the other
    // window still waits. Being enabled is each window's own matter, so the other one stays
    // disabled until its own hide.
    SetSharedWaitVisible(&caller, false);
    EXPECT_FALSE(Frm_WaitLoading1->isVisible());
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_FALSE(other.isEnabled());
    SetSharedWaitVisible(&other, false);
    EXPECT_TRUE(other.isEnabled());
}

TEST(ModalWait, DialogGetsAWaitWindowOfItsOwnWhileItWorks) {
    QDialog dialog;
    dialog.show();
    // The same pointer goes to both calls: the show fills it with a window whose parent is the
    // dialog, and after the hide it is null again.
    QPointer<TFrm_WaitLoading1> ModalWaitWindow;
    SetModalWaitVisible(&dialog, ModalWaitWindow, true, QStringLiteral("正在保存数据，请稍候......"));
    ASSERT_FALSE(ModalWaitWindow.isNull());
    EXPECT_EQ(ModalWaitWindow->parent(), &dialog);
    EXPECT_TRUE(ModalWaitWindow->isVisible());
    EXPECT_TRUE(ModalWaitWindow->ActivityIndicator1->isAnimating());
    EXPECT_EQ(ModalWaitWindow->LB_Content->text(), QStringLiteral("正在保存数据，请稍候......"));
    EXPECT_FALSE(dialog.isEnabled());
    SetModalWaitVisible(&dialog, ModalWaitWindow, false);
    EXPECT_TRUE(ModalWaitWindow.isNull());
    EXPECT_TRUE(dialog.isEnabled());
}

} // namespace
