#include "core/MyAnonymousProcedure.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThreadPool>

namespace {

QMutex runningMutex;
int running = 0;

// Threads kept for the next worker: starting a thread costs more than a short load does. Never waits for a
// free thread (a worker may wait on another), and is never destroyed: idle threads end by themselves.
QThreadPool& workerThreads() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1024);
        return p;
    }();
    return *pool;
}

} // namespace

void TMyAnonymousProcedure::Invoke() const {
    try {
        if (m_body)
            m_body();
    } catch (...) {
    }
}

void StartAnonymousThread(TMyAnonymousProcedure procedure) {
    {
        QMutexLocker lock(&runningMutex);
        ++running;
    }
    workerThreads().start([procedure = std::move(procedure)]() mutable {
        procedure.Invoke();
        procedure = TMyAnonymousProcedure({}); // what the body captured goes before the worker is counted off
        // Counted off on the UI thread, after every step the body handed it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                QMutexLocker lock(&runningMutex);
                --running;
            },
            Qt::QueuedConnection);
    });
}

int RunningWorkerCount() {
    QMutexLocker lock(&runningMutex);
    return running;
}

void WaitForWorkers() {
    // Not an event loop of its own: after the application was told to quit, a new loop would end
    // at once; handing events on directly keeps the workers' steps and their end notices flowing.
    while (RunningWorkerCount() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
}
