/*
 * Runs jobs on worker threads against windows of the UI thread and checks what crosses between the
 * two. A job hands steps to its target with sync, during or SyncProgress; these run while the UI
 * thread hands events on or waits in WaitForWorkers. The jobs write to locals of the test by
 * reference, so a test waits for its workers before it reads them. Semaphores hold a job at a
 * chosen point where a window must be gone, or a count read, before it goes on.
 */
#include "core/MyAnonymousProcedure.h"
#include "core/SyncProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Hands events on until the condition, set by a UI step, holds.
template <class Condition> void RunUntil(Condition condition) {
    // Each pass gives the events at most 5 ms and then looks again. There is no time limit, so a
    // condition that never holds keeps the test here.
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Closing a window with WA_DeleteOnClose only posts its deletion. Naming that event type delivers
// it at once, without a return to an event loop.
void DestroyClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WorkerTest : public ::testing::Test {
protected:
    // The count of running workers is not tied to a window, so a worker left over here would show
    // up in the next test.
    void TearDown() override { WaitForWorkers(); }
};

TEST_F(WorkerTest, ResultOfTheJobReachesTheWindowOnTheUiThread) {
    QLabel label;
    QThread* jobThread = nullptr;
    QThread* stepThread = nullptr;
    StartWorker(&label, [&](Worker<QLabel>& w) {
        jobThread = QThread::currentThread();
        const int result = 6 * 7;
        w.sync([&, result](QLabel& l) {
            stepThread = QThread::currentThread();
            l.setText(QString::number(result));
        });
    });
    WaitForWorkers();
    EXPECT_EQ(label.text(), QStringLiteral("42"));
    EXPECT_EQ(stepThread, qApp->thread());
    EXPECT_NE(jobThread, qApp->thread());
}

TEST_F(WorkerTest, MemberStepGetsTheValuesBoundWhenHandedOver) {
    QLabel label;
    StartWorker(&label, [](Worker<QLabel>& w) {
        QString text = QStringLiteral("第一");
        w.sync(&QLabel::setText, text);
        // Changes the worker's own variable after the hand-over; the label must still show the
        // first text.
        text = QStringLiteral("changed");
    });
    WaitForWorkers();
    EXPECT_EQ(label.text(), QStringLiteral("第一"));
}

TEST_F(WorkerTest, ExceptionOfAUiStepIsRaisedAgainInTheWorker) {
    QWidget window;
    QString caught;
    StartWorker(&window, [&](Worker<QWidget>& w) {
        try {
            w.sync([](QWidget&) { throw std::runtime_error("step failed"); });
        } catch (const std::runtime_error& e) {
            caught = QString::fromUtf8(e.what());
        }
    });
    WaitForWorkers();
    EXPECT_EQ(caught, QStringLiteral("step failed"));
}

TEST_F(WorkerTest, FinalStepRunsWhenTheJobThrows) {
    QWidget window;
    QStringList steps;
    StartWorker(&window, [&](Worker<QWidget>& w) {
        // The first step runs now, the second when the returned object is destroyed. It must be
        // kept in a variable, or the window would be enabled again at the end of this statement.
        auto wait = w.during(
            [&](QWidget& f) {
                f.setEnabled(false);
                steps << "show";
            },
            [&](QWidget& f) {
                f.setEnabled(true);
                steps << "hide";
            });
        // Leaving the job by an exception destroys wait, which hands over the hide step. The
        // exception must stop at the worker, whose count still falls to 0.
        throw std::runtime_error("job failed");
    });
    WaitForWorkers();
    EXPECT_EQ(steps, QStringList({"show", "hide"}));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(RunningWorkerCount(), 0);
}

TEST_F(WorkerTest, WindowClosedWhileItsWorkerRunsIsNotTouched) {
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QPointer<QWidget> alive(window);
    QSemaphore closed;
    bool shown = false;
    bool touched = false;
    // Starts as true so that the false expected below can only come from sync.
    bool lateStepRan = true;
    bool hideRan = false;
    std::atomic<bool> gone = false;
    StartWorker(window, [&](Worker<QWidget>& w) {
        auto wait = w.during([&](QWidget&) { shown = true; }, [&](QWidget&) { hideRan = true; });
        // Holds the job, with its hide step still due, until the window has been deleted.
        closed.acquire();
        lateStepRan = w.sync([&](QWidget& f) {
            touched = true;
            f.setWindowTitle(QStringLiteral("late"));
        });
        gone = w.windowGone();
    });
    // The first step must have run before the window closes; otherwise a hide step that does not
    // run would prove nothing. The flag is set and read on the UI thread, so it need not be
    // atomic.
    RunUntil([&] { return shown; });
    window->close();
    DestroyClosedWindows();
    ASSERT_TRUE(alive.isNull());
    closed.release();
    WaitForWorkers();
    EXPECT_FALSE(touched);
    EXPECT_FALSE(lateStepRan);
    EXPECT_FALSE(hideRan);
    EXPECT_TRUE(gone);
}

TEST_F(WorkerTest, WaitForWorkersLetsARunningWorkerFinish) {
    QWidget window;
    QSemaphore go;
    std::atomic<bool> finished = false;
    bool stepRan = false;
    StartWorker(&window, [&](Worker<QWidget>& w) {
        go.acquire();
        // This step needs the UI thread, which is inside WaitForWorkers by then. That wait must
        // therefore run steps while it waits; merely joining the thread would leave both waiting
        // for each other.
        w.sync([&](QWidget&) { stepRan = true; });
        finished = true;
    });
    // The job cannot get past its semaphore yet, so the count of 1 does not depend on timing.
    EXPECT_EQ(RunningWorkerCount(), 1);
    go.release();
    WaitForWorkers();
    EXPECT_TRUE(stepRan);
    EXPECT_TRUE(finished);
    EXPECT_EQ(RunningWorkerCount(), 0);
}

// Neither a widget nor a QObject, so Qt offers no sign of its end; the module has to outlive its
// worker.
struct PlainModule {
    int loads = 0;
    void countLoad() { ++loads; }
};

TEST_F(WorkerTest, StepsOfATargetThatIsNoWindowAlwaysRun) {
    PlainModule module;
    StartWorker(&module, [](Worker<PlainModule>& w) {
        w.sync(&PlainModule::countLoad);
        w.sync(&PlainModule::countLoad);
    });
    WaitForWorkers();
    EXPECT_EQ(module.loads, 2);
}

class WaitTarget : public QWidget {
public:
    void SetWaitVisible(bool show, const QString& text) {
        // The bool is written as a number, so a call with true is noted as "1:" and the text.
        calls << QStringLiteral("%1:%2").arg(show).arg(text);
    }
    QStringList calls;
};

TEST(SyncProcedure, BoundTextIsACopyAndTheStepIsSkippedOnceTheWindowIsGone) {
    auto* window = new WaitTarget;
    QString text = QStringLiteral("正在加载数据，请稍候......");
    const TMySyncProcedure step = MakeSyncProcBoolText(window, &WaitTarget::SetWaitVisible, true, text);
    // The step must hold its own copy of the text, as the caller's is emptied before the step
    // runs.
    text.clear();
    EXPECT_TRUE(Synchronize(step));
    EXPECT_EQ(window->calls, QStringList({"1:正在加载数据，请稍候......"}));
    delete window;
    EXPECT_FALSE(Synchronize(step));
}

class ProgressWindow : public QWidget, public os::Progress {
public:
    void start(const QString& text, qint64 total) override {
        calls << QStringLiteral("start %1 %2").arg(text).arg(total);
    }
    bool update(qint64 done) override {
        calls << QStringLiteral("update %1").arg(done);
        // True tells the job to go on.
        return true;
    }
    void end() override { calls << QStringLiteral("end"); }
    QStringList calls;
};

TEST_F(WorkerTest, ProgressOfAWorkerReachesItsWindowInOrder) {
    ProgressWindow window;
    StartWorker(&window, [](Worker<ProgressWindow>& w) {
        // The function picks the os::Progress out of the window, so a job that knows only that
        // interface can report to it.
        SyncProgress<ProgressWindow> progress(w, [](ProgressWindow& p) -> os::Progress& { return p; });
        progress.start(QStringLiteral("导入"), 2);
        // The work is left out; the loop only reports. It would end early if update answered
        // false.
        for (int i = 1; i <= 2 && progress.update(i); ++i) {
        }
        progress.end();
    });
    WaitForWorkers();
    EXPECT_EQ(window.calls, QStringList({"start 导入 2", "update 1", "update 2", "end"}));
}

TEST_F(WorkerTest, ProgressTellsTheJobToStopOnceTheWindowIsGone) {
    auto* window = new ProgressWindow;
    QSemaphore closed;
    std::atomic<bool> goOn = true;
    StartWorker(window, [&](Worker<ProgressWindow>& w) {
        SyncProgress<ProgressWindow> progress(w, [](ProgressWindow& p) -> os::Progress& { return p; });
        // Waits until the window is deleted, so the update below has no target left and must
        // answer false.
        closed.acquire();
        goOn = progress.update(1);
    });
    delete window;
    closed.release();
    WaitForWorkers();
    EXPECT_FALSE(goOn);
}

} // namespace
