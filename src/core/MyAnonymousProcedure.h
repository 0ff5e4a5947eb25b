#pragma once

// Workers. A window starts one from the UI thread; the body gets its inputs through its captures,
// taken there and then, does its database work on its own thread and hands every UI step back:
//
//     void TFrm_Example::StartLoad() {
//         StartWorker(this, [where = BuildWhere()](Worker<TFrm_Example>& w) {
//             auto wait = w.waitStep(&TFrm_Example::SetWaitVisible, WaitTextLoading);
//             QString message;
//             auto rows = LoadRows(where, message);
//             w.sync([&](TFrm_Example& f) { f.ShowRows(rows); });
//             if (!message.isEmpty())
//                 ShowInfo(w, message); // core/ui/WorkerInfo.h
//         });
//     }
//
// The hide step of the wait guard runs when the body ends, also by an exception; steps of a window
// destroyed meanwhile are skipped.

#include "core/Worker.h"

#include <functional>
#include <memory>
#include <utility>

// The body of a worker thread, bound to the window it works for.
class TMyAnonymousProcedure {
public:
    explicit TMyAnonymousProcedure(std::function<void()> body) : m_body(std::move(body)) {}

    // Runs the body on the calling thread. An error the body lets out ends it quietly: a worker
    // reports its own failures through a message step.
    void Invoke() const;

private:
    std::function<void()> m_body;
};

// Binds a worker body to its window. The body is called as body(Worker<Window>&) and gets its
// inputs through its captures, taken now on the UI thread.
template <class Window, class Body> TMyAnonymousProcedure MakeAnonymousProc(Window* window, Body body) {
    auto shared = std::make_shared<Body>(std::move(body));
    return TMyAnonymousProcedure([worker = Worker<Window>(window), shared]() mutable { (*shared)(worker); });
}

// Runs the procedure once on a new thread and returns at once. The thread is counted among the
// running workers until it ends (WaitForWorkers).
void StartAnonymousThread(TMyAnonymousProcedure procedure);

// MakeAnonymousProc and StartAnonymousThread in one: the usual way a window starts a worker.
template <class Window, class Body> void StartWorker(Window* window, Body body) {
    StartAnonymousThread(MakeAnonymousProc(window, std::move(body)));
}

// The number of worker threads that have not ended yet.
int RunningWorkerCount();

// Waits on the UI thread until every running worker has ended, running their UI steps meanwhile.
// Called before the program tears down what workers use; never from inside a worker's UI step.
void WaitForWorkers();
